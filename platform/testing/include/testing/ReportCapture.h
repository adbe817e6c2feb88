#pragma once
// Captures what the program reports while it is in scope: debugger output and message boxes.
// Questions (abort / retry / ignore) are answered with a chosen button, retry by default, so an
// assertion continues and can be checked. Outside any capture, an assertion fails the test.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tstest {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    unsigned type;
};

class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    // IDABORT, IDRETRY, IDIGNORE, or 0 for a box that could not be shown.
    void AnswerQuestionsWith(int button) { mAnswer = button; }
    // Called at each box as it is shown, to look at the program's state at that moment.
    void OnEachBox(std::function<void(const MessageBoxRecord&)> onBox) { mOnBox = std::move(onBox); }

    const std::string& Output() const { return mOutput; }
    const std::vector<MessageBoxRecord>& Boxes() const { return mBoxes; }
    // Number of abort / retry / ignore questions asked: one per failed assertion.
    int Questions() const { return mQuestions; }
    // Texts of the error boxes, one per error report.
    std::vector<std::string> Errors() const;
    void Clear();

private:
    static void OnOutput(void* context, const char* text);
    static int OnMessageBox(void* context, const char* text, const char* caption, unsigned type);

    std::string mOutput;
    std::vector<MessageBoxRecord> mBoxes;
    int mQuestions = 0;
    int mAnswer;
    std::function<void(const MessageBoxRecord&)> mOnBox;
};

// Installed by the test main: outside a capture, an assertion question fails the running test.
void InstallDefaultReportHooks();

} // namespace tstest
