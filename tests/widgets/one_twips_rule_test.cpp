#include <gtest/gtest.h>

#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zsplitter.h>
#include <zelkit/widgets/zxpbutton.h>

#include "frame/one_twips_rule.h"

using namespace zelkit;

namespace {
template <class Control>
std::unique_ptr<VisualControl> make() {
    return std::make_unique<Control>();
}
}  // namespace

// The spin controls have their table in tests/spin; zBrowser, zFTP, zParser, zContentList
// and zWebArticleGenerator get theirs in their own folders once they are on VisualControl.
TEST(OneTwipsRule, SameTwipsSamePixelsOnEveryWidget) {
    const VisualControlRow rows[] = {
        {"zFrame", make<zFrame>},
        {"zLine (vertical: a horizontal one is 105 twips high)",
         [] {
             auto line = std::make_unique<zLine>();
             line->setHorizontal(false);
             return std::unique_ptr<VisualControl>(std::move(line));
         }},
        {"zListbox", make<zListbox>},
        {"zProgressBar", make<zProgressBar>},
        {"zSplitter", make<zSplitter>},
        {"zXpButton", make<zXpButton>},
    };
    for (const VisualControlRow& row : rows) expectOneTwipsRule(row);
}
