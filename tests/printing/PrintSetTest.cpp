#include "printing/PrintSet.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TKolonArray sample() {
    return {TKolon{0, true, "KOD", "Kod", 1.8, 0, "", false},
            TKolon{1, false, "OKOD", "Özel Kod", 1.8, 0, "", false},
            TKolon{2, true, "UNVAN", "Unvan", 0, 0, "", false},
            TKolon{3, true, "BAKIYE", "Bakiye", 2.8, 1, "#,##0.00", true}};
}

class PrintSetTest : public ::testing::Test {
protected:
    void open(int mode) {
        m_window.setColumns(sample(), mode);
        showActive();
    }
    void showActive() {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);              // typed: the box's length limit and validator apply
        m_window.ColumnList->setFocus(); // leaving the box takes the text
    }
    Tfrm_PrintSet m_window;
};

// Guards against follow-the-grid mode leaving the list editable, and customise mode not
// showing the columns with their marks, titles and widths.
TEST_F(PrintSetTest, ModesFillOrEmptyTheList) {
    open(Tfrm_PrintSet::FollowGrid);
    EXPECT_EQ(m_window.ColumnList->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_window.ColumnList, m_window.TitleEdit,
                                                      m_window.WidthEdit, m_window.UpButton,
                                                      m_window.DownButton})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(m_window.ConfirmButton->hasFocus());

    m_window.ModeBox->setCurrentIndex(Tfrm_PrintSet::Customise);
    ASSERT_EQ(m_window.ColumnList->count(), 4);
    EXPECT_EQ(m_window.ColumnList->currentRow(), 0);
    EXPECT_FALSE(m_window.ColumnList->isChecked(1));
    EXPECT_EQ(m_window.TitleEdit->text(), QStringLiteral("Kod"));
    EXPECT_EQ(m_window.WidthEdit->text(), QStringLiteral("1,8"));
    EXPECT_TRUE(m_window.WidthEdit->isEnabled());
    // A column without its own width shows 0 and keeps sharing the free width.
    m_window.ColumnList->setCurrentRow(2);
    EXPECT_EQ(m_window.WidthEdit->text(), QStringLiteral("0"));
    EXPECT_FALSE(m_window.WidthEdit->isEnabled());
    EXPECT_TRUE(m_window.isChanged()); // the mode itself changed
}

// Guards against edits that do nothing being reported as changes (the print window would
// save a layout for nothing), and real edits getting lost.
TEST_F(PrintSetTest, OnlyRealEditsCount) {
    open(Tfrm_PrintSet::Customise);
    type(m_window.TitleEdit, QStringLiteral("  Kod  "));
    EXPECT_FALSE(m_window.isChanged());
    m_window.Confirm();
    EXPECT_EQ(m_window.result(), QDialog::Rejected);

    showActive();
    type(m_window.TitleEdit, QStringLiteral("Müşteri Kodu"));
    EXPECT_EQ(m_window.ColumnList->item(0)->text(), QStringLiteral("Müşteri Kodu"));
    EXPECT_TRUE(m_window.ColumnList->isChecked(0));
    m_window.ColumnList->setCurrentRow(3);
    type(m_window.WidthEdit, QStringLiteral("3,5"));
    m_window.ColumnList->setChecked(1, true);
    m_window.Confirm();
    EXPECT_EQ(m_window.result(), QDialog::Accepted);
    const TKolonArray c = m_window.columns();
    EXPECT_EQ(c[0].Header, QStringLiteral("Müşteri Kodu"));
    EXPECT_DOUBLE_EQ(c[3].Width, 3.5);
    EXPECT_TRUE(c[1].Status);
    EXPECT_EQ(m_window.mode(), int(Tfrm_PrintSet::Customise));
}

// Guards against moves losing the marks or the selection, or running past the ends; and
// against titles and widths longer or larger than the boxes allow.
TEST_F(PrintSetTest, MovesKeepMarksAndBoxesHaveLimits) {
    open(Tfrm_PrintSet::Customise);
    m_window.ColumnList->setCurrentRow(1);
    m_window.MoveSelected(-1);
    EXPECT_EQ(m_window.ColumnList->currentRow(), 0);
    EXPECT_EQ(m_window.columns()[0].Field, QStringLiteral("OKOD"));
    EXPECT_FALSE(m_window.ColumnList->isChecked(0));
    EXPECT_TRUE(m_window.ColumnList->isChecked(1));
    m_window.MoveSelected(-1); // already first
    EXPECT_EQ(m_window.columns()[0].Field, QStringLiteral("OKOD"));
    m_window.ColumnList->setCurrentRow(3);
    m_window.MoveSelected(+1); // already last
    EXPECT_EQ(m_window.columns()[3].Field, QStringLiteral("BAKIYE"));

    type(m_window.TitleEdit, QStringLiteral("Bakiye ve döviz cinsi"));
    EXPECT_EQ(m_window.columns()[3].Header.size(), 15);
    type(m_window.WidthEdit, QStringLiteral("12"));
    EXPECT_LE(m_window.columns()[3].Width, 10.0);
}

} // namespace
