/*
 * Gives the error text for incomplete or inverted clip notes; callers log only when it is not
 * null.
 */
#include "ClipNotes.h"

const char* ClipNotesError(const ClipNotes inResult) {
    switch (inResult) {
    case ClipNotes::kNoStart:
        return "Note de debut manquante";
    case ClipNotes::kNoEnd:
        return "Note de fin manquante";
    case ClipNotes::kInverted:
        return "Notes inversées temporellement !!";
    default:
        return nullptr;
    }
}
