#pragma once
// Making a child widget under the name tests and automation find it by.

#include <QString>
#include <QWidget>

/// A new `Widget` inside `parent`, with `name` as its object name.
template <class Widget>
Widget* named(QWidget* parent, const char* name)
{
    auto* w = new Widget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
