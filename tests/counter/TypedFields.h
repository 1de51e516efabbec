#pragma once

// What the edits of an open entry keep of a text typed into them key by
// key: each stops at what its field lets a clerk type.
#include "common/PageTestSupport.h"
#include "common/TypeKeys.h"

#include <QLineEdit>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace qf::test {

struct TypedField {
    int id;
    QString typed;
    QString kept;
};

inline void ExpectTypedFields(const QWidget* page, const QList<TypedField>& fields)
{
    for (const TypedField& f : fields) {
        auto* edit = PageControl<QLineEdit>(page, f.id);
        ASSERT_TRUE(edit->isEnabled()) << f.id;
        edit->clear();
        edit->setFocus();
        TypeKeys(edit, f.typed);
        EXPECT_EQ(edit->text(), f.kept) << f.id;
    }
}

} // namespace qf::test
