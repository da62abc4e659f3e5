/*
 * Puts the harvesting controls through the shared twips checks: a table pairs a name for failure
 * messages with a factory, and a newly made control is tested for each row.
 */
#include <gtest/gtest.h>

#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/harvest/zwebarticlegenerator.h>

#include "frame/one_twips_rule.h"

using namespace zelkit;

// The widgets' table is in tests/widgets/one_twips_rule_test.cpp.
TEST(OneTwipsRule, SameTwipsSamePixelsOnEveryHarvestingControl) {
    const VisualControlRow rows[] = {
        {"zContentList",
         [] { return std::unique_ptr<VisualControl>(std::make_unique<zContentList>()); }},
        {"zWebArticleGenerator",
         [] { return std::unique_ptr<VisualControl>(std::make_unique<zWebArticleGenerator>()); }},
    };
    for (const VisualControlRow& row : rows) expectOneTwipsRule(row);
}
