#pragma once

#include <QString>

class QComboBox;

// The category boxes of the lists, editors and searches, filled from T_Kategori.

// The first text (when not blank) and then every category name in table order; each item
// carries its category ID (0 for the first text).
void FillCategoryCombo(QComboBox* combo, const QString& firstText = {});
// A search's box: an empty first item ("any category", ID 0), then every category.
void FillSearchCategoryCombo(QComboBox* combo);
// Selects the item carrying the ID, or the first item when none does.
void SelectCategoryCombo(QComboBox* combo, int categoryId);
