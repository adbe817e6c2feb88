#pragma once
// The game's error report: the language's error text ("Erreur %s") with the detail in place of
// its "%s", through the kit's message report. The language text is never used as a format.

#include "utils/StringBase.h"

void ReportGameError(const StringBase<char>& iDetail);

// The template with its first "%s" replaced by the detail; without one, the detail follows it.
StringBase<char> FillErrorText(const StringBase<char>& iTemplate, const StringBase<char>& iDetail);
