#pragma once

// Every visual control's widget class, made the way Designer and uic-generated code make it.
#include <QWidget>
#include <functional>
#include <vector>

struct WidgetClass {
    const char* className;
    std::function<QWidget*(QWidget* parent)> make;
};

const std::vector<WidgetClass>& everyWidgetClass();
