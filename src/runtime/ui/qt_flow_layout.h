#pragma once
// A row of controls that wraps onto further rows when its width runs out,
// so that no control is squeezed below its size and its caption cut.
#include <QLayout>
#include <QList>

namespace terva {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    // The item stretches over what its row leaves, as a box layout's
    // stretch of 1 does.
    void addStretchedWidget(QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    QLayoutItem* stretched_ = nullptr;
    int spacing_;
};

}  // namespace terva
