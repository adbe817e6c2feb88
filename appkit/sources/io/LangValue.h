#pragma once
// Values of the form LANG(key), which stand for the language text of the key. The texts come from
// the application's language table, which installs its look-up once it is loaded.

#include "utils/StringBase.h"

// The text of the key (the table's answer for a key it lacks included); null while no language
// texts are loaded.
using LangTextSource = const char* (*)(const char* iKey);
// A null source removes the one installed.
void SetLangTextSource(LangTextSource iSource);

// Longer than 5 characters, starting with "LANG(" and ending with ")".
bool IsLangValue(const StringBase<char>& iValue);
// A LANG(key) value becomes the key's text. Before the texts are loaded it is a fatal error, and the
// value is kept.
void ReplaceLangValue(StringBase<char>& ioValue);
