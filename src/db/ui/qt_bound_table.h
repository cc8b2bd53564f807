#pragma once
// A table view's model over a bound table: the record source's columns
// headed by their names, every cell editable in place and written back to
// the table at once; rows are neither added nor deleted here.
#include <QAbstractTableModel>

namespace terva {

class BoundTable;

class QtBoundTable : public QAbstractTableModel {
    Q_OBJECT
public:
    // The table is not owned and must outlive the model.
    explicit QtBoundTable(BoundTable& table, QObject* parent = nullptr);

    // The table was bound anew: the view asks for everything again.
    void Rebind();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    BoundTable& table_;
};

}  // namespace terva
