#pragma once

#include <QString>

namespace qf {

// What a record check found: empty message when the record is accepted,
// otherwise the exact text to show and the field it concerns (-1 for the
// record as a whole, such as the record limit).
struct RecordCheck {
    QString message;
    int field = -1;
    // Shown under the application's title instead of "提示".
    bool titleCaption = false;

    bool accepted() const { return message.isEmpty(); }
    static RecordCheck Accept() { return {}; }
    static RecordCheck Refuse(const QString& message, int field) { return {message, field}; }
};

} // namespace qf
