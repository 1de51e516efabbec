#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types a text into a widget one key press per character, the way a
// keyboard (or an input method sending key presses) would; Chinese
// characters too, which QTest::keyClicks cannot send.
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        if (c.unicode() < 0x80)
            key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Shows the widget in a window and gives it the focus.
inline void ShowFocused(QWidget* widget)
{
    widget->show();
    widget->activateWindow();
    widget->setFocus();
    (void)QTest::qWaitForWindowActive(widget);
}
