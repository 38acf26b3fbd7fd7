/*
 * Fills category combo boxes from DM's category table, each item showing its KATEGORI text and
 * carrying its ID, and selects an item by that ID.
 */
#include "ui/shell/Categories.h"

#include "data/DataModule.h"
#include "data/Tables.h"

#include <QComboBox>

namespace Kategori = velor::data::fld::Kategori;

namespace {

void fill(QComboBox* combo, bool withFirst, const QString& firstText) {
    combo->clear();
    if (withFirst)
        combo->addItem(firstText, 0);
    const velor::table::RecordTable& t = DM->T_Kategori;
    for (const velor::table::RecordId id : t.allRecords())
        combo->addItem(t.text(id, Kategori::KATEGORI), t.integer(id, Kategori::ID));
}

} // namespace

void FillCategoryCombo(QComboBox* combo, const QString& firstText) {
    fill(combo, !firstText.trimmed().isEmpty(), firstText);
}

void FillSearchCategoryCombo(QComboBox* combo) {
    fill(combo, true, QString());
}

void SelectCategoryCombo(QComboBox* combo, int categoryId) {
    const int index = combo->findData(categoryId);
    // An ID that no item carries selects the first item, or nothing when the box is empty.
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}
