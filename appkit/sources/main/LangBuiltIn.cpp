#include "LangBuiltIn.h"

namespace {

struct BuiltInText {
    int id;
    const char* key;
    const char* text;
};

constexpr BuiltInText kNamedTexts[] = {
    {0, "LANG_ERROR", "Erreur"},
    {1, "LANG_MAPI32NOTFOUD", "MAPI32.DLL n'a pas été trouvée. La fonction mail sera donc désactivée."},
    {2, "LANG_RENDERINGERROR", "Erreur de rendu. L'application va maintenant se terminer."},
    {3, "LANG_NODIRECT3D",
     "Impossible d'initialiser Direct3D. Vérifiez que la dernière version de DirectX est bien installée sur votre "
     "ordinateur."},
    {4, "LANG_OUT_OF_VIDEO_MEMORY", "Pas assez de mémoire vidéo."},
    {5, "LANG_OUT_OF_MEMORY", "Pas de mémoire"},
    {6, "LANG_NO_SOUND_CARD",
     "Impossible de lancer l'application car vous ne disposez pas de carte son ou vos drivers de carte son ne sont "
     "pas installés.\nInstallez une carte son avec ses drivers pour remedier à ce problème."},
    {7, "LANG_FATAL_ERROR", "Erreur fatale %s : %s"},
    {8, "LANG_INFORMATION", "Information"},
    {9, "LANG_ERROR_STRING", "Erreur %s"},
    {10, "LANG_BUTTON_CAPTION_OK", "OK"},
    {11, "LANG_BUTTON_CAPTION_YES", "Oui"},
    {12, "LANG_BUTTON_CAPTION_NO", "Non"},
    {13, "LANG_BUTTON_CAPTION_CANCEL", "Annuler"},
    {14, "LANG_FILENOTFOUND", "Fichier inexistant"},
    {15, "LANG_WARNING", "Attention"},
    {16, "LANG_FILES_FILTER_TEXT", "Filtre :"},
    {17, "LANG_FILES_DIRECTORY_TEXT", "Dossier :"},
    {18, "LANG_FILES_FILE_TEXT", "Fichier :"},
    {19, "LANG_ASK_FOR_REPLACEMENT", "Ce fichier existe déjà, voulez-vous le remplacer ?"},
    {20, "LANG_TEXTURE_FILE_NOT_FOUND", "Impossible de charger l'image %s. L'application va maintenant se terminer."},
    {21, "LANG_TEXTURE_RES_NOT_FOUND",
     "Impossible de charger l'image resssource %i. L'application va maintenant se terminer."},
    {22, "LANG_TEXTURE_OTHER_NOT_FOUND", "Impossible de charger une image. L'application va maintenant se terminer."},
    {23, "LANG_WINDOW_TUTORIAL_WINDOW_PLAYING_TITLE", "Tutorial en cours de chargement"},
    {24, "LANG_NETWORK_EVENT_DISCONNECT_HOST_LEFT", "L'hôte a quitté la partie"},
    {25, "LANG_NETWORK_EVENT_DISCONNECT_CONNECTION_LOST", "Connexion perdue avec l'hôte"},
    {26, "LANG_ERROR_NO_TCP_IP", "Aucun protocole TCP/IP n'a été détecté"},
    {27, "LANG_ERROR_NETWORK_ALREADY_IN_A_GAME", "Déjà dans une partie réseau."},
    {28, "LANG_ERROR_NOT_IN_A_GAME", "ERROR_NOT_IN_A_GAME"},
    {29, "LANG_ERROR_NOT_HOSTING_THE_GAME", "ERROR_NOT_HOSTING_THE_GAME"},
    {30, "LANG_ERROR_ALREADY_IN_A_GAME", "ERROR_ALREADY_IN_A_GAME"},
    {31, "LANG_ERROR_NETWORK_INVALID_HOST_ADRESS", "Nom d'hôte incorrect."},
    {32, "LANG_ERRORCODE_UNKNOWN", "Code d'erreur inconnu"},
    {33, "LANG_ERROR_OK", "Aucune erreur"},
    {34, "LANG_ERROR_INVALID", "Appel ou paramètre invalide"},
    {35, "LANG_ERROR_FAILED", "La fonction a échouée pour une raison non spécifiée."},
    {36, "LANG_ERROR_D3D", "Erreur Direct3D"},
    {37, "LANG_ERROR_DSOUND", "Erreur DirectSound"},
    {38, "LANG_ERROR_DSHOW", "Erreur DirectShow"},
    {39, "LANG_ERROR_DPLAY", "Erreur DirectPlay"},
    {40, "LANG_ERROR_VIDEOCARDINCOMPATIBLE",
     "Votre carte vidéo ne remplit pas les conditions minimales requises pour être utilisée avec cette application."},
    {41, "LANG_ERROR_NO_FLASH",
     "Vous devez disposer de la version 8 ou supérieure de l'activeX Flash pour utiliser cette application."},
    {42, "LANG_ERROR_VIDEO_CODEC_UNAVAILABLE",
     "Vous ne disposez pas des codecs vidéos nécessaires pour lire la vidéo."},
    {43, "LANG_ERROR_VIDEO_CODEC_WMV9_UNAVAILABLE",
     "Vous devez disposer des codecs Windows Media Video 9 ou supérieur pour utiliser cette application."},
    {44, "LANG_ERROR_FILENOTFOUND", "Fichier non trouvé"},
    {45, "LANG_ERROR_TEXTURE_NOT_POWER_OF_2", "La taille de la texture n'est pas une puissance de deux"},
    {46, "LANG_ERROR_FILEIO_INVALIDFILE", "I/O : Fichier invalide"},
    {47, "LANG_ERROR_FILEIO_READERROR", "I/O : Erreur de lecture"},
    {48, "LANG_ERROR_FILEIO_WRITEERROR", "I/O : Erreur d'écriture"},
    {49, "LANG_ERROR_FILEIO_COPYFILEERROR", "I/O : Erreur de copie de fichier"},
    {50, "LANG_ERROR_FILEIO_FILENOTFOUND", "I/O : Fichier non trouvé"},
    {51, "LANG_ERROR_FILEIO_ALREADY_OPEN", "I/O : Fichier déjà ouvert"},
    {52, "LANG_ERROR_FILEIO_EOF", "I/O : Fin de fichier"},
    {53, "LANG_ERROR_NO_SKINS", "Pas de skins trouvés"},
    {54, "LANG_ERROR_RESSOURCENOTFOUND", "Ressource non trouvée"},
    {55, "LANG_ERROR_STOP_RENDERING", "Rendu interrompu"},
    {56, "LANG_ERROR_NOT_YET_IMPLEMENTED", "Non implémenté"},
    {57, "LANG_ERROR_XML_PARSING_ROOT_MUST_BE_BALISE", "La racine doit être une balise"},
    {58, "LANG_ERROR_XML_PARSING_INVALID_CARACTER", "Caractère innatendu"},
    {59, "LANG_ERROR_DOM_INTERPRETING", "Erreur lors de l'interprétation de l'arbre DOM"},
    {60, "LANG_ERROR_DOM_INTERPRETING_SHOULD_BE_ONE_TEXT", "Ce contenu de balise devrait être un texte"},
    {61, "LANG_ERROR_ALREADY_INITIALIZED", "Déjà initialisé"},
    {62, "LANG_WINDOW_SCORE_TITLE", "Scores"},
    {63, "LANG_WINDOW_SCORE_RESET", "Réinitialiser"},
    {64, "LANG_WINDOW_SCORE_RESET_MSGBOX_TITLE", "Réinitialiser les scores"},
    {65, "LANG_WINDOW_SCORE_RESET_MSGBOX_TEXT",
     "Attention, tous les scores seront perdus, êtes-vous sûr de vouloir les réinitialiser ?"},
    {66, "LANG_KEY_NONE", "Aucune"},
    {67, "LANG_KEY_SPACE", "Espace"},
    {114, "LANG_KEY_LEFT", "Flèche gauche"},
    {115, "LANG_KEY_RIGHT", "Flèche droite"},
    {116, "LANG_KEY_UP", "Flèche haut"},
    {117, "LANG_KEY_DOWN", "Flèche bas"},
    {118, "LANG_KEY_DELETE", "Suppr"},
    {119, "LANG_KEY_BACKSPACE", "Backspace"},
    {120, "LANG_KEY_NUMPAD_ENTER", "Entrée (Pavé num.)"},
    {121, "LANG_KEY_HOME", "Début"},
    {122, "LANG_KEY_END", "Fin"},
    {123, "LANG_KEY_TAB", "Tabulation"},
    {124, "LANG_KEY_ENTER", "Entrée"},
    {125, "LANG_KEY_PAGEUP", "Page préc."},
    {126, "LANG_KEY_PAGEDOWN", "Page suiv."},
    {127, "LANG_KEY_PLUS", "Plus"},
    {128, "LANG_KEY_MINUS", "Moins"},
    {129, "LANG_KEY_LCTRL", "Control gauche"},
    {130, "LANG_KEY_RCTRL", "Control droite"},
    {131, "LANG_KEY_LALT", "Alt gauche"},
    {132, "LANG_KEY_RALT", "Alt droite"},
    {133, "LANG_KEY_LSHIFT", "Maj gauche"},
    {134, "LANG_KEY_RSHIFT", "Maj droite"},
    {135, "LANG_KEY_ESCAPE", "Echap"},
    {148, "LANG_KEY_SCROLL_LOCK", "Arrêt defil"},
    {149, "LANG_KEY_LWINDOWS", "Windows gauche"},
    {150, "LANG_KEY_RWINDOWS", "Windows droite"},
    {151, "LANG_KEY_PAUSE", "Pause"},
    {152, "LANG_KEY_PRINTSCREEN", "Impr. écran"},
    {153, "LANG_KEY_INSERT", "Insert"},
    {154, "LANG_KEY_NUMLOCK", "Verr. num."},
    {155, "LANG_KEY_DIVIDE", "Diviser"},
    {156, "LANG_KEY_MULTIPLY", "Multiplier"},
    {157, "LANG_KEY_NUMPAD_DOT", ". (Pavé num.)"},
    {158, "LANG_KEY_SEPARATOR", "Separator"},
    {159, "LANG_KEY_CAPSLOCK", "Verr. maj."},
};

// A run of keys named by a prefix and a counted suffix (a character or a number from 1): the
// digits, the letters, F1 to F12.
struct KeyRun {
    int firstId;
    int count;
    const char* keyPrefix;
    const char* textPrefix;
    char firstSuffix;
    bool numbered;
    const char* textEnd;
};

constexpr KeyRun kKeyRuns[] = {
    {68, 10, "LANG_KEY_NUMPAD_", "", '0', false, " (Pavé num.)"},
    {78, 10, "LANG_KEY_NUMBER_", "", '0', false, ""},
    {88, 26, "LANG_KEY_", "", 'A', false, ""},
    {136, 12, "LANG_KEY_F", "F", '1', true, ""},
};

} // namespace

void FillBuiltInTexts(std::vector<StringBase<char>>& oKeys, std::vector<StringBase<char>>& oTexts) {
    oKeys.assign(kLangBuiltInCount, {});
    oTexts.assign(kLangBuiltInCount, {});
    for (const BuiltInText& entry : kNamedTexts) {
        oKeys[static_cast<std::size_t>(entry.id)] = entry.key;
        oTexts[static_cast<std::size_t>(entry.id)] = entry.text;
    }
    for (const KeyRun& run : kKeyRuns) {
        for (int i = 0; i < run.count; ++i) {
            StringBase<char> name;
            if (run.numbered) {
                name << static_cast<std::int32_t>(i + 1);
            } else {
                name += static_cast<char>(run.firstSuffix + i);
            }
            const std::size_t id = static_cast<std::size_t>(run.firstId + i);
            oKeys[id] = run.keyPrefix;
            oKeys[id] += name;
            oTexts[id] = run.textPrefix;
            oTexts[id] += name;
            oTexts[id] << run.textEnd;
        }
    }
}
