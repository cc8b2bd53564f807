#pragma once
// A status label whose text never sets its width: a line wider than the
// label shows with its middle left out ("..."), and its tooltip gives the
// whole text. Layouts give it what room they have, so a new text neither
// widens the window nor is cut at its end.
#include <QLabel>

namespace terva {

class QtElidedLabel : public QLabel {
public:
    explicit QtElidedLabel(QWidget* parent = nullptr);

    // The text as the label draws it at its present width.
    QString ShownText() const;
    bool Elided() const { return ShownText() != text(); }
    // Never narrower than this text needs: a caption whose usual texts
    // should all show whole.
    void KeepRoomFor(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
};

}  // namespace terva
