#include "EntryFixture.h"

#include "core/AmountLimit.h"
#include "platform/widgets/CurrencyEdit.h"
#include "ui/accounts/CariDetay.h"
#include "ui/accounts/CariKart.h"

#include <QComboBox>

namespace velor::accounts::test {
namespace {

const Amount JustOver = Amount::fromUnits(MaxAmount.units() + 1);
const QString TooLargeTitle = QStringLiteral("Tutar Çok Büyük");

class AmountLimitTest : public EntryTest {
protected:
    ModalAnswerer m_msgs{ModalAnswerer::Scope::MessageBoxes};
};

// Guards the entry windows against amounts the service refuses: an amount, quantity or unit
// price beyond the limit is stopped with the message before any request, the window stays
// open; the limit itself goes through.
TEST_F(AmountLimitTest, MovementEntryStopsAmountsBeyondTheLimit) {
    addCard(QStringLiteral("SINIR"), QStringLiteral("0"), QStringLiteral("0"));
    Tfrm_CariDetay window(nullptr);
    using Edit = widgets::CurrencyEdit* Tfrm_CariDetay::*;
    for (Edit edit : {&Tfrm_CariDetay::CurrencyEdit3, &Tfrm_CariDetay::CurrencyEdit1,
                      &Tfrm_CariDetay::CurrencyEdit2}) {
        const int before = m_dm->T_Cari.totalCount();
        m_msgs.seen.clear();
        ASSERT_TRUE(Drive(
            &window, [&] { window.OpenNewMovement(QStringLiteral("B")); },
            [&] {
                (window.*edit)->setValue(JustOver);
                m_dm->LastRequestTime = QDateTime();
                window.Onayla();
                EXPECT_TRUE(window.isVisible());
                EXPECT_FALSE(m_dm->LastRequestTime.isValid());
            }));
        EXPECT_EQ(m_msgs.titles(), QStringList{TooLargeTitle});
        EXPECT_EQ(m_dm->T_Cari.totalCount(), before);
    }
    m_msgs.seen.clear();
    ASSERT_TRUE(Drive(
        &window, [&] { window.OpenNewMovement(QStringLiteral("B")); },
        [&] {
            window.CurrencyEdit3->setValue(MaxAmount);
            window.Onayla();
            EXPECT_FALSE(window.isVisible());
        }));
    EXPECT_TRUE(m_msgs.titles().isEmpty()) << m_msgs.titles().join(u',').toStdString();
    EXPECT_EQ(cardAmount(velor::data::fld::CariKart::BORC), MaxAmount);
}

// Guards the card editor the same way: an opening balance beyond the limit is stopped.
TEST_F(AmountLimitTest, CardEditorStopsAnOpeningBalanceBeyondTheLimit) {
    Tfrm_CariKart window(nullptr);
    const int before = m_dm->T_CariKart.totalCount();
    ASSERT_TRUE(Drive(
        &window, [&] { window.OpenNewCard(); },
        [&] {
            window.Edit3->setText(QStringLiteral("BÜYÜK"));
            window.ComboBox2->setEditText(QStringLiteral("TL"));
            window.CurrencyEdit2->setValue(-JustOver);
            window.Onayla();
            EXPECT_TRUE(window.isVisible());
        }));
    EXPECT_EQ(m_msgs.titles(), QStringList{TooLargeTitle});
    EXPECT_EQ(m_dm->T_CariKart.totalCount(), before);
}

} // namespace
} // namespace velor::accounts::test
