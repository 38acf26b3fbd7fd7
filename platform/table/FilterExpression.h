#pragma once

#include "platform/table/FieldTypes.h"

#include <QStringView>

#include <memory>

namespace velor::table {

class RecordTable;

// A filter expression read once into a tree of typed tests that runs without allocating for
// stored fields. It reads the table's columns directly, so it lives as long as their layout.
class CompiledFilter {
public:
    virtual ~CompiledFilter() = default;
    virtual bool matches(RecordId id) const = 0;
};

// Throws FilterError naming the expression and the place it cannot read. An expression of
// blanks only gives a filter that lets every record through.
std::unique_ptr<CompiledFilter> compileFilter(const RecordTable& table, QStringView text,
                                              bool caseInsensitive);

} // namespace velor::table
