#include "framework/PairsLayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A form of four pairs (a short and a long label, fields of two least
// widths) and a row of its own.
struct Form {
    Form()
    {
        layout = new qf::PairsLayout(&widget);
        layout->setSpacings(8, 4);
        for (int i = 0; i < 4; ++i) {
            labels << new QLabel(i % 2 ? QStringLiteral("票面收款人开户行行号") : QStringLiteral("金额"));
            fields << new QLineEdit;
            fields.last()->setMinimumWidth(i == 1 ? 300 : 200);
            layout->addPair(labels.last(), fields.last());
        }
        words = new QLabel(QStringLiteral("壹佰元整"));
        layout->addRow(new QLabel(QStringLiteral("金额大写")), words);
    }
    // The form laid out `width` pixels wide: each field's place.
    QList<QRect> At(int width)
    {
        widget.resize(width, layout->heightForWidth(width));
        layout->setGeometry(widget.rect());
        QList<QRect> places;
        for (QLineEdit* f : fields)
            places << f->geometry();
        return places;
    }

    QWidget widget;
    qf::PairsLayout* layout = nullptr;
    QList<QLabel*> labels;
    QList<QLineEdit*> fields;
    QLabel* words = nullptr;
};

} // namespace

TEST(PairsLayout, PutsAsManyPairsARowAsTheWidthHoldsInReadingOrder)
{
    Form form;
    const int label = form.labels.at(1)->sizeHint().width();
    const int pair = label + 8 + 300;
    EXPECT_EQ(form.layout->minimumSize().width(), pair) << "one pair a row at least";

    struct Case {
        int width;
        int perRow;
    };
    for (const Case c : {Case{pair, 1}, Case{2 * pair + 8, 2}, Case{3 * pair + 16, 3}, Case{5 * pair, 4}}) {
        SCOPED_TRACE(c.width);
        const QList<QRect> at = form.At(c.width);
        for (int i = 0; i < at.size(); ++i) {
            // Every field at least as wide as the widest needs, in rows read
            // left to right, top to bottom.
            EXPECT_GE(at.at(i).width(), 300) << i;
            EXPECT_LE(at.at(i).right(), c.width - 1) << i;
            if (i % c.perRow) {
                EXPECT_EQ(at.at(i).top(), at.at(i - 1).top()) << i;
                EXPECT_GT(at.at(i).left(), at.at(i - 1).right()) << i;
            } else if (i > 0) {
                EXPECT_GT(at.at(i).top(), at.at(i - 1).bottom()) << i;
            }
            // The fields of a column stand one under another.
            if (i >= c.perRow) {
                EXPECT_EQ(at.at(i).left(), at.at(i - c.perRow).left()) << i;
            }
        }
        // The row of its own comes last, below every pair, its field after
        // the label column.
        const QRect words = form.words->geometry();
        EXPECT_GT(words.top(), at.last().bottom());
        EXPECT_EQ(words.left(), label + 8);
        EXPECT_EQ(words.right(), c.width - 1);
    }
    EXPECT_GT(form.layout->heightForWidth(pair), form.layout->heightForWidth(2 * pair + 8))
        << "fewer pairs a row take more rows";
}

TEST(PairsLayout, AHiddenPairTakesNoRowOfItsOwn)
{
    Form form;
    for (QWidget* w : {static_cast<QWidget*>(form.labels.at(2)), static_cast<QWidget*>(form.fields.at(2)),
                       static_cast<QWidget*>(form.labels.at(3)), static_cast<QWidget*>(form.fields.at(3))})
        w->hide();
    const int pair = form.layout->minimumSize().width();
    const QList<QRect> at = form.At(2 * pair + 8);
    EXPECT_EQ(at.at(0).top(), at.at(1).top());
    // The row of its own follows the first row at the row spacing.
    EXPECT_GT(form.words->geometry().top(), at.at(0).bottom());
    EXPECT_LE(form.words->geometry().top(), at.at(0).bottom() + 1 + 4 + 4);
}
