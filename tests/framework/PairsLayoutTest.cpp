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
    // Pairs side by side stand twice the spacing apart.
    for (const Case c : {Case{pair, 1}, Case{2 * pair + 16, 2}, Case{3 * pair + 32, 3}, Case{5 * pair, 4}}) {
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
    EXPECT_GT(form.layout->heightForWidth(pair), form.layout->heightForWidth(2 * pair + 16))
        << "fewer pairs a row take more rows";
}

TEST(PairsLayout, AHiddenPairTakesNoRowOfItsOwn)
{
    Form form;
    for (QWidget* w : {static_cast<QWidget*>(form.labels.at(2)), static_cast<QWidget*>(form.fields.at(2)),
                       static_cast<QWidget*>(form.labels.at(3)), static_cast<QWidget*>(form.fields.at(3))})
        w->hide();
    const int pair = form.layout->minimumSize().width();
    const QList<QRect> at = form.At(2 * pair + 16);
    EXPECT_EQ(at.at(0).top(), at.at(1).top());
    // The row of its own follows the first row at the row spacing.
    EXPECT_GT(form.words->geometry().top(), at.at(0).bottom());
    EXPECT_LE(form.words->geometry().top(), at.at(0).bottom() + 1 + 4 + 4);
}

TEST(PairsLayout, APairSpanningSeveralKeepsItsRoomAndTheReadingOrderAtEveryWidth)
{
    // Three a row at most: 甲 乙 丙 / 丁 (a long name, the room of two) 戊 /
    // the words, with no label.
    QWidget widget;
    auto* layout = new qf::PairsLayout(&widget);
    layout->setSpacings(8, 4);
    layout->setMostPairsARow(3);
    QList<QWidget*> fields;
    for (const QString& text : {QStringLiteral("甲:"), QStringLiteral("乙:"), QStringLiteral("丙:"), QStringLiteral("丁:"),
                                QStringLiteral("戊:")}) {
        fields << new QLineEdit;
        fields.last()->setMinimumWidth(text == QStringLiteral("丁:") ? 400 : 150);
        layout->addPair(new QLabel(text), fields.last(), text == QStringLiteral("丁:") ? 2 : 1);
    }
    auto* words = new QLabel(QStringLiteral("壹佰元整"));
    words->setMinimumWidth(150);
    layout->addPair(nullptr, words);
    fields << words;
    const auto at = [&](int width) {
        widget.resize(width, layout->heightForWidth(width));
        layout->setGeometry(widget.rect());
        QList<QRect> places;
        for (QWidget* f : fields)
            places << f->geometry();
        return places;
    };

    // Where the window holds them: the form as it was drawn.
    QList<QRect> wide = at(1300);
    EXPECT_EQ(wide.at(1).top(), wide.at(0).top());
    EXPECT_EQ(wide.at(2).top(), wide.at(0).top());
    EXPECT_GT(wide.at(3).top(), wide.at(0).bottom());
    EXPECT_EQ(wide.at(3).left(), wide.at(0).left()) << "丁 starts in the first column";
    EXPECT_EQ(wide.at(3).right(), wide.at(1).right()) << "and ends where the second column's field does";
    EXPECT_EQ(wide.at(4).top(), wide.at(3).top());
    EXPECT_EQ(wide.at(4).left(), wide.at(2).left());
    EXPECT_GT(wide.at(5).top(), wide.at(3).bottom());
    EXPECT_EQ(wide.at(5).left(), 0) << "a pair without a label takes the label's room too";

    // Narrower down to one pair a row: nothing beyond the width, 丁 as wide
    // as it needs, and every field after the one before in reading order.
    const int least = layout->minimumSize().width();
    for (int width = least; width <= 1300; width += 23) {
        SCOPED_TRACE(width);
        const QList<QRect> places = at(width);
        EXPECT_GE(places.at(3).width(), 400);
        for (int i = 0; i < places.size(); ++i) {
            EXPECT_LE(places.at(i).right(), width - 1) << i;
            if (i > 0) {
                EXPECT_TRUE(places.at(i).top() > places.at(i - 1).bottom()
                            || (places.at(i).top() == places.at(i - 1).top() && places.at(i).left() > places.at(i - 1).right()))
                    << i;
            }
        }
    }
}

TEST(PairsLayout, ItsMeasuresFollowAFieldThatWidensAndAPairShownAgain)
{
    // The layout keeps its measures between passes: a field's new least
    // width, or a pair hidden and shown, must reach them.
    Form form;
    const int before = form.layout->minimumSize().width();
    const int height = form.layout->heightForWidth(before);
    form.fields.at(1)->setMinimumWidth(400);
    EXPECT_EQ(form.layout->minimumSize().width(), before + 100);
    form.labels.at(3)->hide();
    form.fields.at(3)->hide();
    const int width = form.layout->minimumSize().width();
    const int fewer = form.layout->heightForWidth(width);
    EXPECT_LT(fewer, form.layout->heightForWidth(before + 100) + 1);
    form.labels.at(3)->show();
    form.fields.at(3)->show();
    EXPECT_GT(form.layout->heightForWidth(width), fewer) << "the pair shown again takes its row";
    EXPECT_GE(form.layout->heightForWidth(before), height);
}
