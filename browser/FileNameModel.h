#pragma once
// The rows of the file list: one per name of a TNameList, shown as the name reads. Nothing is
// kept per row beyond the name's bytes, so a folder of 100,000 videos costs little more than
// its names, and the view asks only for the rows it paints.
#include "browser/NameList.h"

#include <QAbstractListModel>

namespace reelvane {

class TFileNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every row at once: the view sees one reset, with nothing selected after it.
    void SetNames(TNameList names);
    const TNameList& Names() const { return names_; }

    // As the list model's own, without its calls through rowCount and columnCount: the view
    // asks for an index of every row each time it lays the rows out.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Typing in the view searches the names from the highlight on: done here on the names'
    // bytes, without making the text of every row it passes.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    TNameList names_;
};

} // namespace reelvane
