#include "ClipNotes.h"

const char* ClipNotesError(const ClipNotes inResult) {
    switch (inResult) {
    case ClipNotes::kNoStart:
        return "Note de debut manquante\n";
    case ClipNotes::kNoEnd:
        return "Note de fin manquante\n";
    case ClipNotes::kInverted:
        return "Notes inversées temporellement !!\n";
    default:
        return nullptr;
    }
}
