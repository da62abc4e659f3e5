#pragma once

// The one twips rule, checked alike on every visual control: each test folder lists its
// controls as VisualControlRow values and runs expectOneTwipsRule on each
// (tests/widgets/one_twips_rule_test.cpp shows how; a folder whose controls are on
// VisualControl adds a file like it).
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>

#include <zelkit/frame/visual_control.h>

struct VisualControlRow {
    const char* name;
    std::function<std::unique_ptr<zelkit::VisualControl>()> make;
};

// 1508 twips are 100.53 pixels: 101 on every control, and the control keeps 1508; a size or
// place that Qt gives the widget comes back as 15 twips a pixel.
inline void expectOneTwipsRule(const VisualControlRow& row) {
    SCOPED_TRACE(row.name);
    QWidget host;
    host.resize(400, 400);
    host.show();
    auto control = row.make();
    control->setSize(1508, 1508);
    control->move(1508, 22);
    EXPECT_EQ(control->Width(), 1508);
    EXPECT_EQ(control->Height(), 1508);
    QWidget* w = control->widget(&host);
    EXPECT_EQ(w->geometry(), QRect(101, 1, 101, 101)) << "made at the control's pixels";
    control->setSize(3007, 752);
    EXPECT_EQ(w->size(), QSize(200, 50));
    EXPECT_EQ(QSize(control->Width(), control->Height()), QSize(3007, 752));
    w->show();
    w->setGeometry(7, 8, 102, 40);
    EXPECT_EQ(QSize(control->Width(), control->Height()), QSize(1530, 600));
    EXPECT_EQ(QPoint(control->Left(), control->Top()), QPoint(105, 120));
    EXPECT_EQ(w->size(), QSize(102, 40));
}
