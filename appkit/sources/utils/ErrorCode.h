#pragma once
// The kit's numbered error codes (0 is success), their names and texts, and the fatal-error report.

enum ErrorCode : int {
    ERROR_OK = 0,
    ERROR_INVALID = 1,
    ERROR_FAILED = 2,
    ERROR_D3D = 3,
    ERROR_DSOUND = 4,
    ERROR_DSHOW = 5,
    ERROR_DPLAY = 6,
    ERROR_VIDEOCARDINCOMPATIBLE = 7,
    ERROR_NO_FLASH = 8,
    ERROR_VIDEO_CODEC_UNAVAILABLE = 9,
    ERROR_VIDEO_CODEC_WMV9_UNAVAILABLE = 10,
    ERROR_FILENOTFOUND = 11,
    ERROR_TEXTURE_NOT_POWER_OF_2 = 12,
    ERROR_FILEIO_INVALIDFILE = 13,
    ERROR_FILEIO_READERROR = 14,
    ERROR_FILEIO_WRITEERROR = 15,
    ERROR_FILEIO_COPYFILEERROR = 16,
    ERROR_FILEIO_FILENOTFOUND = 17,
    ERROR_FILEIO_ALREADY_OPEN = 18,
    ERROR_FILEIO_EOF = 19,
    ERROR_NO_SKINS = 20,
    ERROR_RESSOURCENOTFOUND = 21,
    ERROR_STOP_RENDERING = 22,
    ERROR_NOT_YET_IMPLEMENTED = 23,
    ERROR_NO_TCP_IP = 24,
    ERROR_NETWORK_ALREADY_IN_A_GAME = 25,
    ERROR_NOT_IN_A_GAME = 26,
    ERROR_NOT_HOSTING_THE_GAME = 27,
    ERROR_ALREADY_IN_A_GAME = 28,
    ERROR_NETWORK_INVALID_HOST_ADRESS = 29,
    ERROR_XML_PARSING_ROOT_MUST_BE_BALISE = 30,
    ERROR_XML_PARSING_INVALID_CARACTER = 31,
    ERROR_DOM_INTERPRETING = 32,
    ERROR_DOM_INTERPRETING_SHOULD_BE_ONE_TEXT = 33,
    ERROR_ALREADY_INITIALIZED = 34,
    ERROR_COUNT = 35,
};

// The code's language text when a language table is loaded, else its name; any other code gives
// the text of the "unknown error code" entry. The caller does not free the text.
const char* ErrorCodeToText(int iCode);
// The application's error text when an application exists, else ErrorCodeToText.
const char* GetErrorText(int iCode);
// Reports "<fatal-error text with the code's text and iText> (<iDetail>)" through MsgBox (without
// the parentheses when iDetail is empty) and asks the application, when there is one, to quit.
// ERROR_STOP_RENDERING, a step given up because the program is stopping, is not reported.
void ShowFatalError(int iCode, const char* iText, const char* iDetail);
