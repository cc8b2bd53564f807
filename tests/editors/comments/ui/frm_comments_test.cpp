// A new user opens the comments window from the sites pop-up on the
// demonstration season: each comment of the current site on screen, a
// standard comment chosen, the text saved exactly, the grower mailed, and
// the window at its default and smallest sizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>
#include <fstream>
#include <sstream>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/rgb_colours.h"
#include "comms/messages/send_email.h"
#include "db/quillon.h"
#include "editors/comments/comments_layout.h"
#include "editors/comments/ui/frm_comments.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

QAction* MenuItem(MDIForm_Terva& main, const char* array, int index) {
    for (QAction* a : main.findChildren<QAction*>(QString::fromUtf8(array))) {
        if (a->property("Index").toInt() == index) return a;
    }
    return nullptr;
}

QColor Colour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

class CommentsNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        std::ofstream(SharedFullPath("comments.txt"), std::ios::binary) << "Pump@on|check filter\r\nAll good\r\n";
        main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                               std::make_unique<test::FakeMenuState>());
        main->resize(1024, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        SetMailOpener(nullptr);
        if (main) {
            program.Messages().answers.assign(8, vbNo);
            main->MdiArea()->closeAllSubWindows();
            main.reset();
        }
    }

    // Opens the window as the sites pop-up's "&Comment" does.
    frm_Comments* Open() {
        QAction* comment = MenuItem(*main, "mnu_SitesPopUp", 1);
        if (comment == nullptr) return nullptr;
        comment->trigger();
        QApplication::processEvents();
        auto* window = main->findChild<frm_Comments*>();
        if (window) window->Activate();
        return window;
    }
    static QMdiSubWindow* Sub(frm_Comments* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    QImage Grab(frm_Comments* w, const std::string& name) {
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Comments_" + name + ".png"));
        return image;
    }
    // Every shown control lies inside the window, none with a negative size.
    static void ExpectInside(frm_Comments* w) {
        const QRect inner = w->rect();
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isHidden()) continue;
            EXPECT_GE(c->width(), 0) << c->objectName().toStdString();
            EXPECT_TRUE(inner.contains(c->geometry()))
                << c->objectName().toStdString() << " at " << c->geometry().x() << "," << c->geometry().y() << " "
                << c->width() << "x" << c->height() << " in " << inner.width() << "x" << inner.height();
        }
    }
    std::string SiteText(const char* field) { return Seasons().Sites().GetFieldS(field); }
    std::string TextOf(frm_Comments* w) { return w->Logic().Text(); }

    std::vector<std::string> log;
    std::unique_ptr<MDIForm_Terva> main;
};

TEST_F(CommentsNewUser, OpensFromTheSitesPopUpAndShowsEachCommentOfTheCurrentSite) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ChildWindows().Find(window_names::kComments), nullptr);
    const std::string site = Seasons().Sites().RName();
    EXPECT_NE(window->windowTitle().toStdString().find(site), std::string::npos) << window->windowTitle().toStdString();
    EXPECT_GT(window->Cmb_GoToDate->count(), 2);
    // It opens on the site's newest reading (gains may follow it).
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(window->Cmb_GoToDate->currentIndex(),
              window->Cmb_GoToDate->findData(static_cast<int>(store->LastProbeID())));
    for (int i = 0; i < window->Cmb_GoToDate->count(); ++i) {
        EXPECT_FALSE(window->Cmb_GoToDate->itemText(i).startsWith("NT")) << i;
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    const char* names[] = {"readings", "site", "techs", "history"};
    const char* fields[] = {nullptr, "SITES.COMMENT", "COMMENT2", "HISTORY"};
    for (int source = 0; source < 4; ++source) {
        SCOPED_TRACE(names[source]);
        window->Cmb_Source->setCurrentIndex(source);
        if (fields[source]) {
            EXPECT_EQ(TextOf(window), SiteText(fields[source]));
        }
        const QImage image = Grab(window, names[source]);
        const QRect text = window->txt_Edit->geometry().adjusted(4, 4, -4, -4);
        if (!TextOf(window).empty()) {
            EXPECT_GT(test::DarkPixels(image, text), 20);
        }
    }
    // The demonstration's first site has a site comment, so its newest
    // column shows it, copied, or holds it already.
    window->Cmb_Source->setCurrentIndex(0);
    test::Press(*window, "Load last date");
    ASSERT_FALSE(SiteText("SITES.COMMENT").empty());
    EXPECT_EQ(TextOf(window), SiteText("SITES.COMMENT"));

    // A standard comment: the frame around "Save" takes the status colour.
    window->Cmb_Comments->setCurrentIndex(0);
    emit window->Cmb_Comments->activated(0);
    EXPECT_EQ(TextOf(window), "Pump\ton\r\ncheck filter");
    EXPECT_EQ(window->lbl_Status->text(), "standard");
    const QImage chosen = Grab(window, "standard");
    const QRect frame = window->Pic_EditStatus->geometry();
    ASSERT_TRUE(window->Pic_EditStatus->isVisible());
    EXPECT_EQ(chosen.pixelColor(frame.left() + 2, frame.center().y()), Colour(RGB(247, 196, 200)));
    EXPECT_EQ(window->childAt(window->Cmd_DoCommand[1]->geometry().center()), window->Cmd_DoCommand[1]);
    EXPECT_TRUE(window->Cmd_DoCommand[1]->isEnabled());
    ExpectInside(window);
}

TEST_F(CommentsNewUser, SavedTextIsStoredExactlyAndCancelGoesBack) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    window->Cmb_Source->setCurrentIndex(1);
    const std::string before = TextOf(window);
    window->txt_Edit->setPlainText(QString::fromUtf8("typed"));
    test::Press(*window, "Cancel");
    EXPECT_EQ(TextOf(window), before) << "Cancel reloads without a question";
    EXPECT_TRUE(program.Messages().shown.empty());

    const std::string exact =
        "Don't \"over\" water\r\ncaf\xC3\xA9 \xE2\x82\xAC"
        "5";
    window->txt_Edit->setPlainText(
        QString::fromUtf8("Don't \"over\" water\ncaf\xC3\xA9 \xE2\x82\xAC"
                          "5"));
    EXPECT_EQ(window->lbl_Status->text(), "changed");
    test::Press(*window, "Save");
    EXPECT_EQ(window->Logic().EditStatus(), StatusClean);
    const long site = Seasons().Sites().CurrentRID();
    EXPECT_EQ(DLookUp(Seasons().RDatabaseNameFull(), "COMMENT", "SITES", "SITE=" + std::to_string(site)).ToText(),
              exact);

    // A reading's comment, on the date before the one it opened on.
    window->Cmb_Source->setCurrentIndex(0);
    const int previous = window->Cmb_GoToDate->currentIndex() - 1;
    program.Messages().answers = {vbNo};  // the copied site comment stays where it is
    test::Press(*window, "Load previous date");
    ASSERT_EQ(window->Cmb_GoToDate->currentIndex(), previous);
    const long id = window->Cmb_GoToDate->itemData(previous).toInt();
    window->txt_Edit->setPlainText(QString::fromUtf8("it's \"fine\""));
    test::Press(*window, "Save");
    const std::string table = Seasons().Sites().RFrom();
    EXPECT_EQ(DLookUp(Seasons().RDatabaseNameFull(), "COMMENT3", table, "ID=" + std::to_string(id)).ToText(),
              "it's \"fine\"");
}

// A date picked in the list while the text is unsaved: the list showed the
// picked date at the question, so Yes wrote the text into that reading and
// Cancel left the text under it, where Save wrote it too.
TEST_F(CommentsNewUser, UnsavedTextStaysWithItsDateWhenAnotherDateIsPicked) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    window->Cmb_Source->setCurrentIndex(0);
    program.Messages().answers = {vbNo};  // the copied site comment stays where it is
    test::Press(*window, "Load previous date");
    QComboBox& dates = *window->Cmb_GoToDate;
    const int typedAt = dates.currentIndex();
    ASSERT_GE(typedAt, 3);
    const long typedID = dates.itemData(typedAt).toInt();
    const std::string table = Seasons().Sites().RFrom();
    auto comment = [&](long id) {
        return DLookUp(Seasons().RDatabaseNameFull(), "COMMENT3", table, "ID=" + std::to_string(id)).ToText();
    };

    // Cancel: the list goes back to the typed date; Save then writes there.
    window->txt_Edit->setPlainText("kept for its own date");
    const long otherID = dates.itemData(typedAt - 1).toInt();
    const std::string otherBefore = comment(otherID);
    program.Messages().answers = {vbCancel};
    dates.setCurrentIndex(typedAt - 1);
    EXPECT_TRUE(program.Shown("Comment"));
    EXPECT_EQ(dates.currentIndex(), typedAt);
    EXPECT_EQ(TextOf(window), "kept for its own date");
    EXPECT_EQ(window->lbl_Status->text(), "changed");
    test::Press(*window, "Save");
    EXPECT_EQ(comment(typedID), "kept for its own date");
    EXPECT_EQ(comment(otherID), otherBefore);

    // Yes: saved at the typed date, then the picked date's comment shows.
    window->txt_Edit->setPlainText("saved on the way");
    const long pickedID = dates.itemData(typedAt - 2).toInt();
    const std::string pickedBefore = comment(pickedID);
    program.Messages().answers = {vbYes};
    dates.setCurrentIndex(typedAt - 2);
    EXPECT_EQ(comment(typedID), "saved on the way");
    EXPECT_EQ(comment(pickedID), pickedBefore);
    EXPECT_EQ(dates.currentIndex(), typedAt - 2);
    EXPECT_EQ(TextOf(window), pickedBefore);
    EXPECT_EQ(window->Logic().EditStatus(), StatusClean);
}

TEST_F(CommentsNewUser, EmailWithoutTheGrowersAddressSaysSoAndSendsNothing) {
    std::vector<std::string> opened;
    SetMailOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Cmd_DoCommand[4]->isEnabled()) << "no mail server set";
    SaveSharedSetting("web", "SMTPServer", Variant("mail.example"));
    window->txt_Edit->setPlainText("Irrigate 20 mm");
    ASSERT_TRUE(window->Cmd_DoCommand[4]->isEnabled());
    const std::string farm = Seasons().Sites().GetFieldS("FarmName");

    test::Press(*window, "Email");
    EXPECT_TRUE(program.Shown("No email address for: " + farm));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(window->lbl_Status->text(), "changed") << "the edit status follows the message";
}

// "SMS" under "Email": the demonstration's growers have no mobile number,
// which the box names, and the status says no SMS went.
TEST_F(CommentsNewUser, AnSmsWithoutTheGrowersMobileSaysSoAndSendsNothing) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    QAbstractButton* sms = test::ButtonShowing(*window, "SMS");
    ASSERT_NE(sms, nullptr);
    EXPECT_TRUE(sms->isVisible());
    EXPECT_EQ(sms->toolTip(), "Send comment as an SMS to the grower's mobile");
    EXPECT_EQ(sms->geometry().top(), window->Cmd_DoCommand[4]->geometry().bottom() + 1);
    ExpectInside(window);
    window->txt_Edit->setPlainText("Irrigate 20 mm");
    const std::string farm = Seasons().Sites().GetFieldS("FarmName");
    ASSERT_TRUE(Seasons().Sites().GetFieldS("Mobile").empty());

    program.Messages().shown.clear();
    test::Press(*window, "SMS");
    EXPECT_TRUE(program.Shown("No mobile number for: " + farm));
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(window->lbl_Status->text(), "changed") << "the edit status follows the message";
}

TEST_F(CommentsNewUser, ClosingWithChangedTextCanBeRefusedAndThePlaceIsKept) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* sub = Sub(window);
    ASSERT_NE(sub, nullptr);
    window->Chk_OnTop->setChecked(true);
    window->txt_Edit->setPlainText("not yet saved");
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(sub->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(GetLocalSetting("COMMENTS", "OnTop", Variant("")).ToText(), "1");
    EXPECT_FALSE(GetLocalSetting("COMMENTS", "WindowWidth" + MonitorSuffix(), Variant("")).ToText().empty());

    // A site made current elsewhere: asked, stored on the old site.
    const long first = Seasons().Sites().CurrentRID();
    const std::string table = Seasons().Sites().RFrom();
    const long reading = window->Cmb_GoToDate->itemData(window->Cmb_GoToDate->currentIndex()).toInt();
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(first + 1, "SITES"));
    EXPECT_TRUE(program.Shown("Save comment for: "));
    EXPECT_EQ(DLookUp(Seasons().RDatabaseNameFull(), "COMMENT3", table, "ID=" + std::to_string(reading)).ToText(),
              "not yet saved");
    EXPECT_EQ(Seasons().Sites().CurrentRID(), first + 1);
    EXPECT_EQ(window->Logic().LoadedRID(), first + 1);
}

// Another comment chosen in the source box while the text is unsaved: the
// text was dropped without a question. It is asked about under the source
// it was typed for; Cancel stays there with the text, Yes saves it there.
TEST_F(CommentsNewUser, AnotherSourceChosenAsksAboutTheUnsavedTextFirst) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    QComboBox& source = *window->Cmb_Source;
    const auto choose = [&](int which) {
        const int i = source.findData(which);
        source.setCurrentIndex(i);
        emit source.activated(i);
        QApplication::processEvents();
    };
    choose(SourceSite);
    const std::string techs = SiteText("COMMENT2");
    window->txt_Edit->setPlainText(QStringLiteral("check the drippers"));

    program.Messages().answers = {vbCancel};
    choose(SourceTechs);
    EXPECT_TRUE(program.Shown("Comment"));
    EXPECT_EQ(source.currentData().toInt(), SourceSite);
    EXPECT_EQ(TextOf(window), "check the drippers");
    EXPECT_EQ(window->Logic().EditStatus(), StatusChanged);

    program.Messages().answers = {vbYes};
    choose(SourceTechs);
    EXPECT_EQ(SiteText("SITES.COMMENT"), "check the drippers");
    EXPECT_EQ(source.currentData().toInt(), SourceTechs);
    EXPECT_EQ(TextOf(window), techs);
    EXPECT_EQ(window->Logic().EditStatus(), StatusClean);
}

// The room a combo gives its text, where the style draws it.
int TextRoom(QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
}

// At the opening size the source box read "Readin" and the date box cut the
// reading's number off: which comment and which reading showed was guessed.
TEST_F(CommentsNewUser, TheSourceAndDateBoxesShowTheirTextsWholeAtTheOpeningSize) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    Grab(window, "opening");
    QComboBox* boxes[] = {window->Cmb_Source, window->Cmb_GoToDate};
    for (QComboBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_GT(box->count(), 0);
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), TextRoom(*box))
                << "\"" << box->itemText(i).toStdString() << "\" in a box of " << box->width();
        }
    }
    ExpectInside(window);
    // As narrow as it goes, as a tiling makes it: the wider column still
    // leaves the text room to type in.
    QMdiSubWindow* sub = Sub(window);
    ASSERT_NE(sub, nullptr);
    sub->resize(10, sub->height());
    QApplication::processEvents();
    Grab(window, "narrowest");
    EXPECT_GE(window->txt_Edit->width(), window->width() / 3) << "of " << window->width();
    ExpectInside(window);
}

// Alt and a letter reaches one control: a letter two controls share only
// moves the focus between them, so neither acts.
TEST_F(CommentsNewUser, EachAltLetterReachesOneControl) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    test::ExpectNoSharedMnemonic(*window, "the comments window");
}

TEST_F(CommentsNewUser, SmallestSizeKeepsEveryControlInside) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* sub = Sub(window);
    ASSERT_NE(sub, nullptr);
    // The default place, then a double click's size, then the least.
    EXPECT_NEAR(sub->width(), comments::kDefaultWidth / TwipsPerPixelX(), 2);
    ExpectInside(window);
    Grab(window, "default");
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &twice);
    EXPECT_NEAR(sub->height(), comments::kDoubleClickHeight / TwipsPerPixelY(), 2);
    sub->resize(10, 10);
    QApplication::processEvents();
    EXPECT_NEAR(sub->width(), comments::kMinWidth / TwipsPerPixelX(), 2);
    ExpectInside(window);
    for (QPushButton* b : window->Cmd_DoCommand) {
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    }
    Grab(window, "smallest");
    sub->resize(2000, 2000);
    QApplication::processEvents();
    EXPECT_LE(sub->width() * TwipsPerPixelX(), comments::kMaxWidth);
    EXPECT_LE(sub->height() * TwipsPerPixelY(), comments::kMaxHeight);
    EXPECT_NEAR(sub->width(), comments::kMaxWidth / TwipsPerPixelX(), 1);
}

// The newest reading without a comment of its own shows the site comment,
// and the status says so in the language file's words: the edit status
// display wrote its own English over them. The standard comments' tip was English too.
TEST_F(CommentsNewUser, ACopiedCommentIsToldInTheLanguageFilesWords) {
    const std::pair<const char*, const char*> words[] = {
        {"50117~0~Copied from last week", "50117~0~Taken from the week before"},
        {"51110~0~~Standard comments", "51110~0~~Comments kept for every site"}};
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());

    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Cmb_Comments->toolTip(), "Comments kept for every site");
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    long newest = store->LastProbeID();
    ASSERT_TRUE(store->SaveField(newest, "COMMENT3", Variant("")));
    ASSERT_FALSE(SiteText("SITES.COMMENT").empty());
    test::Press(*window, "Load last date");
    ASSERT_EQ(window->Logic().EditStatus(), StatusCopied);
    EXPECT_EQ(TextOf(window), SiteText("SITES.COMMENT"));
    EXPECT_EQ(window->lbl_Status->text().toStdString(), "Taken from the week before");
}

// On a season made from nothing there is no site to hold a comment: a
// standard comment could still be chosen there, and back on a season with
// sites the question that followed wrote it to that season's site.
TEST_F(CommentsNewUser, OnASeasonWithoutSitesNoStandardCommentCanBeChosen) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    const long demo = Seasons().RID();
    const long site = Seasons().Sites().CurrentRID();
    const std::string stored = SiteText("SITES.COMMENT");
    ASSERT_NE(test::MakeEmptySeasonCurrent(QStringLiteral("Made from nothing")), 0);
    window->Activate();
    ASSERT_EQ(window->windowTitle().toStdString(), "No site");
    ASSERT_GT(window->Cmb_Comments->count(), 0);
    EXPECT_FALSE(window->Cmb_Comments->isEnabled()) << "a standard comment can be chosen for no site";
    if (window->Cmb_Comments->isEnabled()) {
        window->Cmb_Source->setCurrentIndex(window->Cmb_Source->findData(SourceSite));
        window->Cmb_Comments->setCurrentIndex(1);
        emit window->Cmb_Comments->activated(1);
    }
    EXPECT_EQ(window->Logic().EditStatus(), StatusClean);

    program.Messages().shown.clear();
    program.Messages().answers.assign(4, vbYes);
    ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "test"));
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(site, "test"));
    window->Activate();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(SiteText("SITES.COMMENT"), stored);
    EXPECT_TRUE(window->Cmb_Comments->isEnabled());
}

// Maximised, the window stayed at its largest size in the area's corner
// with its title moved into the main window's: it offers no maximise.
TEST_F(CommentsNewUser, OffersNoMaximiseAndClosedMinimisedOrMaximisedOpensAtItsSize) {
    frm_Comments* window = Open();
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* sub = Sub(window);
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    test::DoubleClickTitle(*sub);
    EXPECT_FALSE(sub->isMaximized()) << "a double click on the title maximised it";

    // Closed minimised or maximised (the program ended so): opened again, it
    // shows the site at its own size. Kept minimised it came back tiny, its
    // site never loaded, every command enabled.
    const std::string site = Seasons().Sites().RNameAndFarm();
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "maximised");
        if (minimised) {
            sub->showMinimized();
        } else {
            sub->showMaximized();
        }
        QApplication::processEvents();
        ASSERT_TRUE(sub->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(main->findChild<frm_Comments*>(), nullptr);
        QAction* comment = MenuItem(*main, "mnu_SitesPopUp", 1);
        ASSERT_NE(comment, nullptr);
        comment->trigger();
        QApplication::processEvents();
        window = main->findChild<frm_Comments*>();
        ASSERT_NE(window, nullptr);
        sub = Sub(window);
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_NEAR(sub->width(), comments::kDefaultWidth / TwipsPerPixelX(), 2);
        EXPECT_EQ(window->windowTitle().toStdString(), site);
        EXPECT_FALSE(window->Cmd_DoCommand[1]->isEnabled()) << "Save with nothing to save";
        ExpectInside(window);
    }
}

}  // namespace
}  // namespace terva
