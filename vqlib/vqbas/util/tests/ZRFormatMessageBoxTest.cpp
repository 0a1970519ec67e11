// The formatting message boxes (ZRFormatMessageBox.h), answered by the platform's test hook: the
// box type each one asks for, the default button its first argument picks, and the text.
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

TEST(ZRFormatMessageBox, DefaultAnswerPicksTheDefaultButton)
{
    using Box = std::function<int(int)>;
    // The lambdas bring the box functions to one signature, so that a single table can hold them.
    // The text "x" has no placeholder and needs no further arguments.
    const Box errorYesNo = [](int d) { return ErrorYesNoMessageBox(d, "x"); };
    const Box errorYesNoCancel = [](int d) { return ErrorYesNoCancelMessageBox(d, "x"); };
    const Box errorRetryCancel = [](int d) { return ErrorRetryCancelMessageBox(d, "x"); };
    const Box errorAbortRetryIgnore = [](int d) { return ErrorAbortRetryIgnoreMessageBox(d, "x"); };
    const Box questionAbortRetryIgnore = [](int d) { return QuestionAbortRetryIgnoreMessageBox(d, "x"); };
    const Box questionYesNo = [](int d) { return QuestionYesNoMessageBox(d, "x"); };
    const Box questionYesNoCancel = [](int d) { return QuestionYesNoCancelMessageBox(d, "x"); };
    const Box questionRetryCancel = [](int d) { return QuestionRetryCancelMessageBox(d, "x"); };
    const UINT error = MB_ICONERROR;
    const UINT question = MB_ICONQUESTION;
    // The default button depends on the position of the answer in its box: IDCANCEL is third in
    // Yes/No/Cancel but second in Retry/Cancel. An answer the box lacks, such as 0 or IDOK for
    // Retry/Cancel, selects the first button, which shows as no flag because MB_DEFBUTTON1 is
    // zero. The last three rows have a single button and ignore the argument.
    const struct {
        const char* name;
        Box show;
        int defaultAnswer;
        UINT expectedType;
        int answered;  // what a box answers when nobody presses a button
    } cases[] = {
        {"ErrorYesNo IDNO", errorYesNo, IDNO, MB_YESNO | error | MB_DEFBUTTON2, IDNO},
        {"ErrorYesNo 0", errorYesNo, 0, MB_YESNO | error, IDYES},
        {"ErrorYesNoCancel IDCANCEL", errorYesNoCancel, IDCANCEL, MB_YESNOCANCEL | error | MB_DEFBUTTON3, IDCANCEL},
        {"ErrorYesNoCancel 0", errorYesNoCancel, 0, MB_YESNOCANCEL | error, IDYES},
        {"ErrorRetryCancel IDCANCEL", errorRetryCancel, IDCANCEL, MB_RETRYCANCEL | error | MB_DEFBUTTON2, IDCANCEL},
        {"ErrorAbortRetryIgnore IDIGNORE", errorAbortRetryIgnore, IDIGNORE, MB_ABORTRETRYIGNORE | error | MB_DEFBUTTON3,
         IDIGNORE},
        {"QuestionAbortRetryIgnore IDRETRY", questionAbortRetryIgnore, IDRETRY,
         MB_ABORTRETRYIGNORE | question | MB_DEFBUTTON2, IDRETRY},
        {"QuestionYesNo IDYES", questionYesNo, IDYES, MB_YESNO | question, IDYES},
        {"QuestionYesNoCancel IDNO", questionYesNoCancel, IDNO, MB_YESNOCANCEL | question | MB_DEFBUTTON2, IDNO},
        {"QuestionRetryCancel IDOK", questionRetryCancel, IDOK, MB_RETRYCANCEL | question, IDRETRY},
        {"Info", [](int) { return InfoMessageBox("x"); }, 0, MB_OK | MB_ICONINFORMATION, IDOK},
        {"Error", [](int) { return ErrorMessageBox("x"); }, 0, MB_OK | error, IDOK},
        {"Question", [](int) { return QuestionMessageBox("x"); }, 0, MB_OK | question, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hook per row starts with an empty record, so the count of one and the box at index
        // 0 belong to this row.
        platform::ScopedMessageBoxAnswer answer(0);  // every box answers with its default button
        EXPECT_EQ(c.show(c.defaultAnswer), c.answered);
        ASSERT_EQ(answer.Count(), 1u);
        // The masks keep buttons, icon and default button; other bits of the type, such as
        // modality, are left out of the comparison.
        EXPECT_EQ(answer.Boxes()[0].type & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK), c.expectedType);
    }
}

TEST(ZRFormatMessageBox, TextIsFormattedOrTheFormatItself)
{
    // Entry 200 is an ordinary format; entry 201 holds the "%n" that must be shown, not carried
    // out.
    std::map<UINT, std::string> texts{{200, "%d files of %s"}, {201, "%n"}};
    // The provider keeps its own copy of the table. For an unknown id it returns false and leaves
    // the text alone. The provider that was there before is kept for the restore below.
    const platform::StringResourceProvider previous =
        platform::SetStringResourceProvider([texts](UINT id, std::string& text) {
            const auto it = texts.find(id);
            if (it == texts.end())
                return false;
            text = it->second;
            return true;
        });
    // The answers are used up in order, one per box, so the four calls below must stay in step
    // with this list.
    platform::ScopedMessageBoxAnswer answer(std::vector<int>{IDRETRY, IDNO, IDOK, IDOK});
    const char* refused = "100%n sure";
    // The answer comes from the list, not from the default button.
    EXPECT_EQ(ErrorRetryCancelMessageBox(0, "%d files of %s", 3, "ten"), IDRETRY);
    // The ID variant takes the default answer first, then the string id, then the values for the
    // loaded format.
    EXPECT_EQ(QuestionYesNoMessageBoxID(IDNO, 200, 4, "five"), IDNO);
    // A format from outside that the box must refuse, not expand: on purpose not a literal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_EQ(InfoMessageBox(refused), IDOK);
#pragma GCC diagnostic pop
    // In printf "%n" writes through a pointer taken from the arguments; here that would be the
    // number 1 used as an address. The box must therefore show the format as plain text.
    EXPECT_EQ(ErrorMessageBoxID(201, 1), IDOK);
    // Restored before the checks, because a failing ASSERT leaves the function and would otherwise
    // leave this table installed for later tests.
    platform::SetStringResourceProvider(previous);

    const auto boxes = answer.Boxes();
    // Guards the fixed indexes below.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "3 files of ten");
    EXPECT_EQ(boxes[1].text, "4 files of five");
    EXPECT_EQ(boxes[1].type & MB_DEFMASK, MB_DEFBUTTON2);
    EXPECT_EQ(boxes[2].text, "100%n sure");
    EXPECT_EQ(boxes[3].text, "%n");
}
