// The options panel: options in through setOptions without a signal, and one optionsChanged for
// each change the user makes, carrying what the controls show.

#include "Dialogs.h"
#include "FallbackFacesEditor.h"
#include "SlotOptionsPanel.h"

#include "Platform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QFont>
#include <QtTest>

#include <deque>
#include <vector>

Q_DECLARE_METATYPE(qs::SlotOptions)

namespace {

qs::SlotOptions Make(std::int32_t perPage, qs::GlyphEdges edges, qs::Overhangs overhangs, int outline, int shadow)
{
    qs::SlotOptions o;
    o.perPage = perPage;
    o.edges = edges;
    o.overhangs = overhangs;
    o.outline = outline;
    o.shadow = shadow;
    return o;
}

QString Describe(const qs::SlotOptions& o)
{
    return QStringLiteral("%1 %2 %3 outline %4 shadow %5")
        .arg(o.perPage)
        .arg(qs::EdgesKey(o.edges), qs::OverhangsKey(o.overhangs))
        .arg(o.outline)
        .arg(o.shadow);
}

// Answers the custom item's question from a script and keeps the warnings; asks nothing else.
class ScriptedDialogs : public Dialogs {
public:
    std::deque<QString> texts;  ///< answers to the ranges question; none scripted: cancelled
    QStringList warnings;

    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    void critical(QWidget*, const QString&, const QString& text) override { warnings << text; }
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    SaveChoice askToSave(QWidget*, const QString&, const QString&) override { return SaveChoice::Cancel; }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    Answer ask(QWidget*, const QString&, const QString&) override { return Answer::Cancel; }
    std::optional<QString> getText(QWidget*, const QString&, const QString&, const QString&) override
    {
        if (texts.empty())
            return std::nullopt;
        QString t = texts.front();
        texts.pop_front();
        return t;
    }
};

}  // namespace

class TestSlotOptions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAtTheDefaults();
    void setOptionsRoundTripsWithoutASignal_data();
    void setOptionsRoundTripsWithoutASignal();
    void oneSignalPerUserChange_data();
    void oneSignalPerUserChange();
    void pickingCharactersPerPage();
    void perPageTexts();
    void customCharacterSets_data();
    void customCharacterSets();
    void longItemsShowWholeInTheTooltip();
    void fallbackFacesAreAnOrderedListTheUserEdits();

private:
    /// Picks item `index` of `list` from its open list with the keys, as a user does.
    void PickItem(QComboBox* list, int index);
    /// The same, where the list may then show another item (a question answered no).
    void ChooseItem(QComboBox* list, int index);

    std::unique_ptr<SlotOptionsPanel> panel_;
    std::vector<qs::SlotOptions> received_;
};

void TestSlotOptions::init()
{
    panel_ = std::make_unique<SlotOptionsPanel>();
    panel_->setFont(windowFont(11));
    panel_->resize(521, 62);
    received_.clear();
    connect(panel_.get(), &SlotOptionsPanel::optionsChanged, this,
            [this](const qs::SlotOptions& options) { received_.push_back(options); });
    panel_->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
}

void TestSlotOptions::cleanup()
{
    panel_.reset();
}

void TestSlotOptions::ChooseItem(QComboBox* list, int index)
{
    list->showPopup();
    const int steps = index - list->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(list->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list->view(), Qt::Key_Return);
}

void TestSlotOptions::PickItem(QComboBox* list, int index)
{
    ChooseItem(list, index);
    QCOMPARE(list->currentIndex(), index);
}

void TestSlotOptions::startsAtTheDefaults()
{
    QVERIFY(panel_->options() == qs::SlotOptions{});
    QCOMPARE(panel_->title(), QString("Glyphs"));
    QCOMPARE(panel_->perPageList->currentText(), QString("64 (4 pages)"));
    QCOMPARE(panel_->perPageList->count(), static_cast<int>(qs::kPerPageChoices.size()));
    QCOMPARE(panel_->outlineSpin->maximum(), qs::kMaxOutline);
    QCOMPARE(panel_->shadowSpin->maximum(), qs::kMaxShadow);
    // Every control has its name, and the controls lie inside the box they are laid out for.
    for (const char* name : {"PerPageList", "EdgesList", "OverhangsList", "OutlineSpin", "ShadowSpin"}) {
        auto* w = panel_->findChild<QWidget*>(name);
        QVERIFY2(w != nullptr, name);
        QVERIFY2(QRect(0, 0, 521, 62).contains(w->geometry()), name);
    }
    QVERIFY(received_.empty());
}

void TestSlotOptions::setOptionsRoundTripsWithoutASignal_data()
{
    using qs::GlyphEdges;
    using qs::Overhangs;
    QTest::addColumn<qs::SlotOptions>("given");
    QTest::addColumn<qs::SlotOptions>("shown");

    const qs::SlotOptions big = Make(16, GlyphEdges::Crisp, Overhangs::Kept, 1, 0);
    QTest::newRow("defaults") << qs::SlotOptions{} << qs::SlotOptions{};
    QTest::newRow("big crisp outlined") << big << big;
    QTest::newRow("every largest value") << Make(8, GlyphEdges::Smooth, Overhangs::Kept, 4, 4)
                                         << Make(8, GlyphEdges::Smooth, Overhangs::Kept, 4, 4);
    QTest::newRow("one page") << Make(256, GlyphEdges::Crisp, Overhangs::Cut, 0, 3)
                              << Make(256, GlyphEdges::Crisp, Overhangs::Cut, 0, 3);
    QTest::newRow("any count of 1..256 shows as it is") << Make(48, GlyphEdges::Crisp, Overhangs::Cut, 2, 1)
                                                         << Make(48, GlyphEdges::Crisp, Overhangs::Cut, 2, 1);
    QTest::newRow("a count past 256 shows 64") << Make(300, GlyphEdges::Crisp, Overhangs::Cut, 2, 1)
                                               << Make(64, GlyphEdges::Crisp, Overhangs::Cut, 2, 1);
    // The style has no control here: the panel keeps the slot's, so an edit never drops it.
    qs::SlotOptions bold = big;
    bold.style = qs::FaceStyle::BoldItalic;
    QTest::newRow("a style is kept") << bold << bold;
    QTest::newRow("widths past their ranges show the nearest") << Make(32, GlyphEdges::Smooth, Overhangs::Cut, 9, -2)
                                                               << Make(32, GlyphEdges::Smooth, Overhangs::Cut, 4, 0);
}

void TestSlotOptions::setOptionsRoundTripsWithoutASignal()
{
    QFETCH(qs::SlotOptions, given);
    QFETCH(qs::SlotOptions, shown);

    // From a panel that shows something else, so that every control really moves.
    panel_->setOptions(Make(128, qs::GlyphEdges::Crisp, qs::Overhangs::Kept, 3, 2));
    panel_->setOptions(given);
    QVERIFY2(panel_->options() == shown, qPrintable(Describe(panel_->options())));
    QVERIFY(received_.empty());
}

void TestSlotOptions::oneSignalPerUserChange_data()
{
    using qs::GlyphEdges;
    using qs::Overhangs;
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item");  // the list item to pick, or the number of Up key presses
    QTest::addColumn<qs::SlotOptions>("expected");

    const qs::SlotOptions d;
    QTest::newRow("16 characters per page") << "PerPageList" << 4 << Make(16, d.edges, d.overhangs, 0, 0);
    QTest::newRow("256 characters per page") << "PerPageList" << 0 << Make(256, d.edges, d.overhangs, 0, 0);
    QTest::newRow("crisp") << "EdgesList" << 1 << Make(64, GlyphEdges::Crisp, d.overhangs, 0, 0);
    QTest::newRow("kept") << "OverhangsList" << 1 << Make(64, d.edges, Overhangs::Kept, 0, 0);
    QTest::newRow("outline 1") << "OutlineSpin" << 1 << Make(64, d.edges, d.overhangs, 1, 0);
    QTest::newRow("shadow 2, in two steps") << "ShadowSpin" << 2 << Make(64, d.edges, d.overhangs, 0, 2);
}

void TestSlotOptions::oneSignalPerUserChange()
{
    QFETCH(QString, control);
    QFETCH(int, item);
    QFETCH(qs::SlotOptions, expected);

    int changes = 1;
    if (auto* list = panel_->findChild<QComboBox*>(control)) {
        PickItem(list, item);
    } else {
        auto* spin = panel_->findChild<QSpinBox*>(control);
        QVERIFY(spin != nullptr);
        spin->setFocus();
        for (int i = 0; i < item; ++i)
            QTest::keyClick(spin, Qt::Key_Up);
        changes = item;
    }
    QCOMPARE(static_cast<int>(received_.size()), changes);
    QVERIFY2(received_.back() == expected, qPrintable(Describe(received_.back())));
    QVERIFY(panel_->options() == expected);

    // Picking the item already shown, or typing the value already there, changes nothing.
    received_.clear();
    if (auto* list = panel_->findChild<QComboBox*>(control))
        PickItem(list, item);
    QVERIFY(received_.empty());
}

void TestSlotOptions::pickingCharactersPerPage()
{
    panel_->pickCharactersPerPage(16);
    QCOMPARE(static_cast<int>(received_.size()), 1);
    QCOMPARE(received_.back().perPage, 16);
    QCOMPARE(panel_->perPageList->currentText(), QString("16 (16 pages)"));
    panel_->pickCharactersPerPage(16);
    QCOMPARE(static_cast<int>(received_.size()), 1);
    panel_->pickCharactersPerPage(7);  // not a round count: it gets an item of its own
    QCOMPARE(static_cast<int>(received_.size()), 2);
    QCOMPARE(received_.back().perPage, 7);
    QCOMPARE(panel_->perPageList->currentText(), QString("7 (37 pages)"));
    panel_->pickCharactersPerPage(0);  // outside 1..256: the default
    QCOMPARE(static_cast<int>(received_.size()), 3);
    QCOMPARE(received_.back().perPage, 64);

    // The counts that fit the page join the list, falling, with a tooltip; the count shown stays.
    panel_->setFittingCounts({86, 52, 7});
    QCOMPARE(static_cast<int>(received_.size()), 3);
    QCOMPARE(panel_->options().perPage, 64);
    const int fitting = panel_->perPageList->findData(86);
    QVERIFY(fitting > 0);
    QCOMPARE(panel_->perPageList->itemData(fitting - 1).toInt(), 128);
    QCOMPARE(panel_->perPageList->itemData(fitting + 1).toInt(), 64);
    QCOMPARE(panel_->perPageList->itemData(fitting, Qt::ToolTipRole).toString(), QString("Every character fits the page"));
    QVERIFY(panel_->perPageList->itemData(fitting + 1, Qt::ToolTipRole).toString().isEmpty());
}

void TestSlotOptions::perPageTexts()
{
    const QStringList expected{"256 (1 page)", "128 (2 pages)", "64 (4 pages)",
                               "32 (8 pages)", "16 (16 pages)", "8 (32 pages)"};
    QStringList items;
    for (int i = 0; i < panel_->perPageList->count(); ++i)
        items << panel_->perPageList->itemText(i);
    QCOMPARE(items, expected);
}

void TestSlotOptions::customCharacterSets_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");    // the custom set's item, or "" when refused
    QTest::addColumn<QString>("warning");  // when refused

    QTest::newRow("a code of letters only") << "FFFD" << "FFFD" << "";
    QTest::newRow("a range of letters only") << "abcd-abcf" << "ABCD-ABCF" << "";
    QTest::newRow("ranges") << "0000-00FF, 0370-03FF" << "0000-00FF,0370-03FF" << "";
    QTest::newRow("surrogates") << "D800-DFFF" << ""
                                << "range \"D800-DFFF\" holds surrogates (U+D800..U+DFFF), which are halves of "
                                   "UTF-16 pairs, not characters";
    QTest::newRow("a noncharacter") << "FFFF" << ""
                                    << "range \"FFFF\" holds U+FFFE or U+FFFF, which are noncharacters (the last "
                                       "character is U+FFFD)";
    QTest::newRow("past 16 bits") << "FFFFFFFFFFFFFFFF" << ""
                                  << "range \"FFFFFFFFFFFFFFFF\" goes past U+FFFF (the game's characters are 16 bits)";
}

void TestSlotOptions::customCharacterSets()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QString, warning);

    ScriptedDialogs dialogs;
    installDialogs(&dialogs);
    const auto restore = qScopeGuard([] { installDialogs(nullptr); });
    QComboBox* list = panel_->charactersList;
    const int named = static_cast<int>(qs::NamedCharacterSets().size());
    QCOMPARE(list->count(), named + 2);
    QCOMPARE(list->itemText(list->count() - 1), QString("Custom..."));

    dialogs.texts.push_back(answer);
    ChooseItem(list, list->count() - 1);
    if (shown.isEmpty()) {
        QCOMPARE(dialogs.warnings, QStringList{warning});
        QVERIFY(received_.empty());
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->count(), named + 2);
        return;
    }
    QVERIFY(dialogs.warnings.isEmpty());
    QCOMPARE(static_cast<int>(received_.size()), 1);
    QCOMPARE(QString::fromStdString(received_.back().characters.Text()), shown);
    // The custom set has its own item; "Custom..." stays last to ask for other ranges.
    QCOMPARE(list->count(), named + 3);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(list->itemText(list->count() - 1), QString("Custom..."));

    // Another custom set takes the same item; picking the set shown changes nothing.
    dialogs.texts.push_back("0400-04FF");
    ChooseItem(list, list->count() - 1);
    QCOMPARE(list->count(), named + 3);
    QCOMPARE(list->currentText(), QString("0400-04FF"));
    PickItem(list, named + 1);
    QCOMPARE(static_cast<int>(received_.size()), 2);
    // A named set leaves no custom item behind; setOptions brings one back.
    PickItem(list, 1);
    QCOMPARE(list->count(), named + 2);
    QCOMPARE(list->itemText(list->count() - 1), QString("Custom..."));
    qs::SlotOptions custom;
    custom.characters = *qs::ParseCharacterSet(answer.toStdString()).set;
    panel_->setOptions(custom);
    QCOMPARE(list->currentText(), shown);
    QVERIFY(panel_->options() == custom);
}

QTEST_MAIN(TestSlotOptions)
void TestSlotOptions::longItemsShowWholeInTheTooltip()
{
    auto* perPage = qobject_cast<ElidingCombo*>(panel_->perPageList);
    auto* characters = qobject_cast<ElidingCombo*>(panel_->charactersList);
    QVERIFY(perPage != nullptr && characters != nullptr);
    // Every item for the Windows-1252 set shows whole, and so does the first set's name.
    for (int i = 0; i < perPage->count(); ++i) {
        perPage->setCurrentIndex(i);
        QVERIFY2(!perPage->elided(), qPrintable(perPage->currentText()));
        QCOMPARE(perPage->shownToolTip(), perPage->toolTip());
    }
    QVERIFY(!characters->elided());

    // Longer names and ranges are shortened: the tooltip gives them whole, then what it said.
    qs::SlotOptions options;
    options.characters = qs::CharacterSet::Unicode(qs::NamedCharacterSets().back().ranges);
    panel_->setOptions(options);
    QCOMPARE(characters->currentText(), QString("Latin-1, Central European, Cyrillic, Greek"));
    QVERIFY(characters->elided());
    QCOMPARE(characters->shownToolTip(), characters->currentText() + "\n\n" + characters->toolTip());
    const auto parsed = qs::ParseCharacterSet("0000-00FF,0400-04FF,0370-03FF,2000-206F");
    QVERIFY(parsed.set.has_value());
    options.characters = *parsed.set;
    panel_->setOptions(options);
    QVERIFY(characters->elided());
    QVERIFY(characters->shownToolTip().startsWith(characters->currentText() + "\n\n"));
    // The open list is wide enough for its widest item.
    characters->showPopup();
    QVERIFY(characters->view()->width() >= characters->view()->sizeHintForColumn(0));
    characters->hidePopup();
}

// The button on the title line shows the fallbacks and opens their list; each add, remove and move
// there is one optionsChanged with the list as it then stands, and setOptions sends none.
void TestSlotOptions::fallbackFacesAreAnOrderedListTheUserEdits()
{
    using Faces = std::vector<std::string>;
    panel_->setInstalledFaces({"Default", "DejaVu Sans", "DejaVu Serif", "Liberation Sans"});
    FallbackFacesEditor* editor = panel_->fallbackEditor;
    QCOMPARE(editor->installedList->count(), 3);  // "Default" is no face of its own
    QCOMPARE(panel_->fallbackButton->text(), QString("Fallback faces: none \u25BE"));
    QVERIFY(panel_->fallbackButton->geometry().right() < panel_->width());
    QCOMPARE(panel_->fallbackButton->y(), 0);  // on the title line: the row of lists keeps its room

    QTest::mouseClick(panel_->fallbackButton, Qt::LeftButton);
    QVERIFY(editor->isVisible());
    const auto add = [&](int item) {
        editor->installedList->setCurrentIndex(item);
        QTest::mouseClick(editor->addButton, Qt::LeftButton);
    };
    add(1);  // DejaVu Serif
    add(0);  // DejaVu Sans
    add(1);  // listed already: nothing
    QCOMPARE(static_cast<int>(received_.size()), 2);
    QVERIFY(received_.back().fallbacks == (Faces{"DejaVu Serif", "DejaVu Sans"}));
    QVERIFY(!editor->downButton->isEnabled());  // the last one is selected

    QTest::mouseClick(editor->upButton, Qt::LeftButton);
    QVERIFY(received_.back().fallbacks == (Faces{"DejaVu Sans", "DejaVu Serif"}));
    QCOMPARE(editor->facesList->currentRow(), 0);
    add(2);
    editor->facesList->setCurrentRow(0);
    QTest::mouseClick(editor->removeButton, Qt::LeftButton);
    QCOMPARE(static_cast<int>(received_.size()), 5);
    QVERIFY(received_.back().fallbacks == (Faces{"DejaVu Serif", "Liberation Sans"}));
    QVERIFY(panel_->options().fallbacks == received_.back().fallbacks);
    QCOMPARE(panel_->fallbackButton->text(), QString("Fallback faces: DejaVu Serif, Liberation Sans \u25BE"));
    // Only the fallbacks changed: the other options are the defaults still.
    qs::SlotOptions others = received_.back();
    others.fallbacks.clear();
    QVERIFY(others == qs::SlotOptions{});

    // Shown from a slot: no signal, and the list shows them.
    received_.clear();
    qs::SlotOptions options;
    options.fallbacks = {"Not Installed Sans"};
    panel_->setOptions(options);
    QVERIFY(received_.empty());
    QVERIFY(editor->faces() == options.fallbacks);
    QVERIFY(panel_->options() == options);
}

#include "tst_slot_options.moc"
