#include <gtest/gtest.h>

#include <zelkit/spin/zspineditor.h>
#include <zelkit/spin/zspinner.h>

#include "frame/one_twips_rule.h"

using namespace zelkit;

// The widgets' table is in tests/widgets/one_twips_rule_test.cpp.
TEST(OneTwipsRule, SameTwipsSamePixelsOnEverySpinControl) {
    const VisualControlRow rows[] = {
        {"zSpinner", [] { return std::unique_ptr<VisualControl>(std::make_unique<zSpinner>()); }},
        {"zSpinEditor",
         [] { return std::unique_ptr<VisualControl>(std::make_unique<zSpinEditor>()); }},
    };
    for (const VisualControlRow& row : rows) expectOneTwipsRule(row);
}
