#include <gtest/gtest.h>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/widgets/zxpbutton.h>

#include "frame/one_twips_rule.h"

using namespace zelkit;

// The widgets' table is in tests/widgets/one_twips_rule_test.cpp.
TEST(OneTwipsRule, SameTwipsSamePixelsOnTheBrowser) {
    expectOneTwipsRule(
        {"zBrowser", [] { return std::unique_ptr<VisualControl>(std::make_unique<zBrowser>()); }});
}

// The Captcha Ready button stays centred by the same rule: its place is kept in twips.
TEST(OneTwipsRule, TheBrowsersButtonsArePlacedInTwips) {
    QWidget host;
    zBrowser zb;
    zb.setSize(3007, 1508);
    QWidget* surface = zb.widget(&host);
    EXPECT_EQ(zb.zbtnSkip().widget()->geometry(), QRect(3, 6, 115, 31));
    const int left = 3007 / 2 - 1680 / 2;
    EXPECT_EQ(QPoint(zb.zBtnCaptchaReady().Left(), zb.zBtnCaptchaReady().Top()), QPoint(left, 90));
    EXPECT_EQ(zb.zBtnCaptchaReady().widget()->pos(), QPoint(44, 6));  // 663 twips: 44.2 pixels
    EXPECT_EQ(surface->size(), QSize(200, 101));
}
