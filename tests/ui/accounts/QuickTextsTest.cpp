// The quick-text picker opened from the program's modal windows.

#include "EntryFixture.h"

#include "ui/accounts/FormData.h"

#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/ShellDialog.h"

#include <QAction>
#include <QVBoxLayout>

namespace velor::accounts::test {
namespace {

namespace F = velor::data::fld::FormData;

class QuickTextsTest : public EntryTest {
protected:
    void TearDown() override {
        delete frm_FormData.data();
        EntryTest::TearDown();
    }
    int textsOf(const QString& context) const {
        int n = 0;
        for (const auto rec : m_dm->T_FormData.allRecords())
            n += m_dm->T_FormData.text(rec, F::DEP) == context ? 1 : 0;
        return n;
    }
    void addText(int id, const QString& context, const QString& text) {
        auto& t = m_dm->T_FormData;
        t.append();
        t.field(F::ID).setInteger(id);
        t.field(F::DEP).setString(context);
        t.field(F::DATA).setString(text);
        t.post();
    }
};

// Guards against the picker belonging to the main window while a modal window opens it: it
// must be that window's own (above it, taking clicks), close with it, and open again after.
TEST_F(QuickTextsTest, PickerBelongsToTheModalWindowThatOpensIt) {
    addText(9001, QStringLiteral("DA"), QStringLiteral("Kira Ödemesi"));
    for (int round = 0; round < 2; ++round) {
        widgets::ShellDialog dialog(nullptr, QStringLiteral("Borç Ekle"));
        auto* edit = new widgets::ButtonEdit(dialog.inputPanel());
        auto* layout = new QVBoxLayout(dialog.inputPanel());
        layout->addWidget(edit);
        AttachQuickTexts(&dialog, edit, [] { return QStringList{QStringLiteral("DA")}; });
        bool opened = false;
        EXPECT_TRUE(velor::test::DriveModal<widgets::ShellDialog>(
            [&] { dialog.exec(); },
            [&](widgets::ShellDialog* w) {
                edit->rightButtonAction()->trigger();
                opened = QuickTextsShowing();
                ASSERT_TRUE(frm_FormData);
                EXPECT_EQ(frm_FormData->parentWidget(), w);
                EXPECT_EQ(frm_FormData->shownCount(), textsOf(QStringLiteral("DA")));
                w->reject();
            }))
            << round;
        EXPECT_TRUE(opened) << round;
        EXPECT_FALSE(QuickTextsShowing()) << round;
        EXPECT_TRUE(edit->text().isEmpty()) << round;
    }
}

// Guards against a text being added again beside the same text in other letter case.
TEST_F(QuickTextsTest, DuplicatesAreFoundWhateverTheirCase) {
    addText(9002, QStringLiteral("DA"), QStringLiteral("Kira Ödemesi"));
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    owner.show();
    OpenQuickTexts(&owner, edit, QuickTextMode::List, {QStringLiteral("DA")});
    ASSERT_TRUE(frm_FormData);
    const int before = m_dm->T_FormData.totalCount();
    frm_FormData->Edit1->setText(QStringLiteral("kira ödemesi"));
    frm_FormData->Add();
    EXPECT_EQ(m_dm->T_FormData.totalCount(), before);
    frm_FormData->close();
}

} // namespace
} // namespace velor::accounts::test
