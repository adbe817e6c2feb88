#include "front/GameErrorReport.h"

#include <gtest/gtest.h>

// A language text is never a format: conversions in it or in the detail stay as they stand.
TEST(GameErrorReportTest, TheDetailTakesThePlaceOfTheFirstSlotOnly) {
    struct Case {
        const char* mTemplate;
        const char* mDetail;
        const char* mExpected;
    };
    const Case cases[] = {
        {"Erreur %s", "disque plein", "Erreur disque plein"},
        {"%s : erreur %s %d", "x%n", "x%n : erreur %s %d"},
        {"Erreur", "fichier", "Erreur fichier"},
        {"", "seul", " seul"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(FillErrorText(c.mTemplate, c.mDetail).c_str(), c.mExpected) << c.mTemplate;
    }
}
