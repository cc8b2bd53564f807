/*
 * Builds one window that serves either as a modal box or as a start-up splash, the choice being
 * made in Prepare before it is shown. As a splash it closes when two things have happened in
 * either order: the timer started by the first Status call has run out, and SystemInitialised has
 * been called. Each of the two handlers sets its own flag and closes the window if the other flag
 * is already set. Progress calls change the strip and take no part in the closing.
 */
#include "options/ui/frm_about.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kernel/program_context.h"
#include "base/vb/application.h"
#include "runtime/language/language.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {
constexpr int kAboutID = 2200;
}  // namespace

// The status label and the bar are children of statusArea_, so Prepare hides or shows both by one
// call. The header must keep statusArea_ declared before them, since members are built in
// declaration order.
frm_About::frm_About(QWidget* parent)
    : QDialog(parent),
      title_(new QLabel(this)),
      version_(new QLabel(this)),
      copyright_(new QLabel(this)),
      statusArea_(new QWidget(this)),
      status_(new QLabel(statusArea_)),
      progress_(new QProgressBar(statusArea_)),
      ok_(WithTag(new QPushButton("&Ok", this), kAboutID + 1)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("frm_About"));
    SetTag(this, kAboutID, TagAs::Number);
    title_->setObjectName(QStringLiteral("lbl_Title"));
    version_->setObjectName(QStringLiteral("lbl_Version"));
    copyright_->setObjectName(QStringLiteral("lbl_Copyright"));
    status_->setObjectName(QStringLiteral("lbl_Status"));
    progress_->setObjectName(QStringLiteral("pb_Progess"));
    ok_->setObjectName(QStringLiteral("cmd_Ok"));

    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title_->setFont(big);
    title_->setText(ToQt(App().ProductName()));
    version_->setText(ToQt(App().Version()));
    copyright_->setText(ToQt(App().Copyright()));

    auto* strip = new QVBoxLayout(statusArea_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(status_);
    strip->addWidget(progress_);
    progress_->setTextVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(version_);
    layout->addWidget(copyright_);
    layout->addStretch();
    layout->addWidget(statusArea_);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    LoadCaptions(this);
    // The title names the program after the window's caption.
    std::string caption;
    std::string help;
    const bool found = GetLanguageTextAndHelp(kAboutID, caption, help);
    // Set after LoadCaptions so that the title with the program's name is the one that stays.
    setWindowTitle(ToQt((found ? caption : std::string("About")) + " " + App().Title()));

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    timer_->setSingleShot(true);
    timer_->setInterval(UnloadIntervalMs);
    connect(timer_, &QTimer::timeout, this, &frm_About::TimerFired);
}

void frm_About::Prepare(int mode) {
    splash_ = mode != 1;
    statusArea_->setVisible(splash_);
    ok_->setVisible(!splash_);
    setModal(!splash_);
    // Changing a window flag hides a visible window in Qt, so this has to come before show.
    if (splash_) setWindowFlag(Qt::SplashScreen, true);
}

void frm_About::Display(int mode) {
    Prepare(mode);
    if (splash_) {
        show();
        // Start-up code holds the event loop, so the splash gets its first paint here.
        QCoreApplication::processEvents();
    } else {
        exec();
    }
}

void frm_About::Status(std::string_view text) {
    status_->setText(ToQt(text));
    // Later texts neither restart nor lengthen the wait. The event processing below may deliver
    // the timeout, so the window can close inside this call.
    if (!timer_->isActive() && !timerFired_) timer_->start();
    QCoreApplication::processEvents();
}

void frm_About::TimerFired() {
    timerFired_ = true;
    if (initialised_) close();
}

// With a 5 second timer, start-up ending after 2 seconds leaves the closing to TimerFired; ending
// after 8 seconds closes here.
void frm_About::SystemInitialised() {
    initialised_ = true;
    if (timerFired_) close();
}

void frm_About::SetProgessMin(std::int16_t value) { progress_->setMinimum(value); }

// The maximum is never put below the minimum, which std::clamp in ProgessStatus relies on.
void frm_About::SetProgessMax(std::int32_t value) { progress_->setMaximum(std::max<int>(value, progress_->minimum())); }

void frm_About::ProgessStatus(std::string_view text, std::int32_t value) {
    status_->setText(ToQt(text));
    // The bar ignores values outside its range, so they are clamped: with 0 to 10, a value of 12
    // shows as 10.
    progress_->setValue(std::clamp<int>(value, progress_->minimum(), progress_->maximum()));
    // Repaints at once without processing events, so no click or timeout is handled during a
    // progress step.
    status_->repaint();
    progress_->repaint();
}

void frm_About::SetUnloadInterval(int ms) { timer_->setInterval(ms); }

}  // namespace terva
