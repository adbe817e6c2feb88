/*
 * Keeps one entry of numbers for each class in a single table shared by the whole process. load()
 * fills it from the text file, having write_default() create that file if it cannot be opened, and
 * read_values() decodes one class's line. get_entry() returns a reference into the table, so a
 * later load or reset changes what its holder sees.
 */
#include "QD_PlayerData.h"
#include "QD_PlayerDataTestHooks.h"

#include "QD_DataReport.h"
#include "QD_TextFields.h"
#include "QD_TextFile.h"
#include "QD_TextNumber.h"

#include "KR_Exception.h"

#include "win32/Stdio.h"

#include <memory>
#include <string>

namespace {

constexpr const char* kPath = ".\\data_player.txt";
// None of these lines holds a '=', so load() passes over them.
constexpr const char* kNotes[] = {"//Notes:", "//NOM_CLASS CHARACTERISTICS CAPABILITIES",
                                  "//Characteristics: INTELLIGENCE, MANA_REGEN, ACCURACY, SURVIVAL, AURA, EMPATHY",
                                  "//Capabilities: ATTACK, DEFENSE, HEALING, CURSE, INVOCATION"};
// Six characteristics, then five capabilities, separated by single blanks as read_values()
// expects.
constexpr const char* kDefaultValues = "=1 2 3 4 5 6 0 0 0 0 0";

// unique_ptr does not call its deleter on null, so a failed open never reaches fclose.
struct CloseFile {
    void operator()(std::FILE* const file) const { std::fclose(file); }
};

// atoi's value of the text.
int LeadingInt(const std::string_view text) {
    int value = 0;
    parse_text_int(text, value);
    return value;
}

} // namespace

QD_PlayerData& QD_PlayerData::getSingleton() {
    static QD_PlayerData data;
    return data;
}

void QD_ResetPlayerData() {
    for (QD_PlayerData::Entry& entry : QD_PlayerData::getSingleton().mEntries) {
        entry = {};
    }
}

bool QD_PlayerData::load() {
    // Held by pointer because a QD_TextFile cannot be assigned, and a second one is needed after
    // the default file is written.
    auto file = std::make_unique<QD_TextFile>(kPath);
    if (!file->is_open()) {
        write_default();
        file = std::make_unique<QD_TextFile>(kPath);
        if (!file->is_open()) {
            QD_report_data_error("QD_PlayerData::load", std::string("Error: cannot open ") + kPath);
            return false;
        }
    }
    std::string line;
    while (file->read_line(line)) {
        std::string_view key;
        std::string_view values;
        if (split_at_equals(line, key, values)) {
            const int classIndex = get_class_index(key);
            if (classIndex != QD_NO_CLASS) {
                read_values(classIndex, values);
            }
        }
    }
    return true;
}

// Each characteristic needs a blank after its number; the capabilities repeat the last number
// when they run short.
void QD_PlayerData::read_values(const int classIndex, std::string_view values) {
    Entry& entry = mEntries[classIndex];
    // With "7 8" the first characteristic becomes 7 and the loop stops at "8", which has no blank
    // after it. The other five keep their earlier values, and all five capabilities become 8.
    for (int& characteristic : entry.characteristics) {
        const std::size_t blank = values.find(' ');
        if (blank == std::string_view::npos) {
            break;
        }
        characteristic = LeadingInt(values.substr(0, blank));
        values.remove_prefix(blank + 1);
    }
    for (std::uint8_t& capability : entry.capabilities) {
        const std::size_t blank = values.find(' ');
        // Without a blank, substr takes all that is left, and since the text is then not
        // shortened, the next round reads the same number again.
        capability = static_cast<std::uint8_t>(LeadingInt(values.substr(0, blank)) & 0xFF);
        if (blank != std::string_view::npos) {
            values.remove_prefix(blank + 1);
        }
    }
}

bool QD_PlayerData::write_default() const {
    const std::unique_ptr<std::FILE, CloseFile> file(win32::fopen(kPath, "wb"));
    bool written = file != nullptr;
    if (written) {
        for (const char* const note : kNotes) {
            // The print stands before "&& written" so that it still runs after an earlier line has
            // failed.
            written = std::fprintf(file.get(), "%s\n", note) > 0 && written;
        }
        for (const auto& name : QD_CLASSES) {
            written = std::fprintf(file.get(), "%s%s\n", name, kDefaultValues) > 0 && written;
        }
        // Flushing here brings out write errors while they can still be reported, as CloseFile
        // drops the result of fclose.
        written = std::fflush(file.get()) == 0 && written;
    }
    if (!written) {
        QD_report_data_error("QD_PlayerData::write_default", std::string("Error: cannot write ") + kPath);
    }
    return written;
}

const QD_PlayerData::Entry& QD_PlayerData::get_entry(const int classIndex) const {
    if (classIndex < 0 || classIndex >= QD_CLASS_COUNT) {
        KR_THROW("QD_PlayerData: no such class");
    }
    return mEntries[classIndex];
}
