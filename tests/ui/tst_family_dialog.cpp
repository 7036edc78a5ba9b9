// "Family...": the dialog's fields fill consecutive slots through the core, as `family` fills them,
// and the new slots are selected in the grid; a refusal changes nothing and is shown.

#include "Dialogs.h"
#include "FamilyDialog.h"
#include "LabeledGrid.h"
#include "MainWindow.h"

#include "check/Fit.h"
#include "glyphs/CodePage.h"
#include "slots/SlotRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Records the warnings the window shows; every other dialog is cancelled.
class RecordedDialogs final : public Dialogs {
public:
    // Collects the message text alone, from critical and warning alike, and is not emptied between
    // steps, so a check on its size counts all messages so far.
    QStringList warnings;
    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    void critical(QWidget*, const QString&, const QString& text) override { warnings << text; }
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    SaveChoice askToSave(QWidget*, const QString&, const QString&) override { return SaveChoice::Discard; }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    Answer ask(QWidget*, const QString&, const QString&) override { return Answer::Cancel; }
};

// A slot's name is held in code page 1252. It goes through UTF-8 on its way to a QString, so that
// a name with characters beyond ASCII would compare correctly too.
QString nameOf(const MainWindow& form, int k)
{
    return QString::fromStdString(qs::Cp1252ToUtf8(form.document().table().Slot(k).Name()));
}

}  // namespace

class TestFamilyDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function. The recorder goes in before the window is
    // built, so it already answers when the constructor runs.
    void init()
    {
        installDialogs(&dialogs_);
        form_ = std::make_unique<MainWindow>();
    }
    void cleanup()
    {
        // The window goes first, while the recorder is still installed to answer it; only then is
        // the pointer to the recorder withdrawn.
        form_.reset();
        installDialogs(nullptr);
    }
    void fillsTheSlotsFittedAndSelectsThem();

private:
    RecordedDialogs dialogs_;
    // Declared after dialogs_, and so destroyed before it.
    std::unique_ptr<MainWindow> form_;
};

// Three rounds through one dialog object: a fill, a refused fill and a replacing fill. Each starts
// from the slots and field texts the round before left, so their order matters.
void TestFamilyDialog::fillsTheSlotsFittedAndSelectsThem()
{
    MainWindow& form = *form_;
    form.selectSlot(2);
    form.familyButton->click();
    FamilyDialog* dialog = form.familyDialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->firstSlotSpin->value(), 2);

    // The 469 HUD's sizes stand in for the sizes field while chosen.
    dialog->hudCheck->setChecked(true);
    QVERIFY(!dialog->sizesEdit->isEnabled());
    QVERIFY(dialog->hudSizesLabel->text().startsWith("10, 11, 13, 14, 16,"));
    QCOMPARE(dialog->sizesText(), QString("469-hud"));
    dialog->hudCheck->setChecked(false);

    const int face = dialog->faceList->findText("DejaVu Sans");
    // findText gives -1 for a face that is not installed; stopping here keeps that from passing as
    // a choice of no face.
    QVERIFY(face >= 0);
    dialog->faceList->setCurrentIndex(face);
    dialog->patternEdit->setText("Hud{size}");
    dialog->sizesEdit->setText("12,16,24");
    dialog->buttons->button(QDialogButtonBox::Ok)->click();

    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialogs_.warnings, QStringList());
    const EditorState& st = form.state();
    qs::FaceLibrary faces;
    const int sizes[] = {12, 16, 24};
    for (int i = 0; i < 3; ++i) {
        // The sizes land in order from the first slot: 12 in slot 2, 16 in slot 3, 24 in slot 4.
        const int k = 2 + i;
        const qs::FontSlot& slot = form.document().table().Slot(k);
        QCOMPARE(nameOf(form, k), QString("Hud%1").arg(sizes[i]));
        QCOMPARE(form.slotGrid->cell(1, k), QString("Hud%1").arg(sizes[i]));
        QCOMPARE(form.slotGrid->cell(2, k), QString("DejaVu Sans"));
        QCOMPARE(slot.PointSize(), sizes[i]);
        // What Fit gives a new slot of that size, as the Fit button would.
        qs::FontSlot fresh;
        qs::SetInitialValues(fresh);
        fresh.SetName(slot.Name());
        fresh.SetFaceName("DejaVu Sans");
        fresh.SetPointSize(sizes[i]);
        // The expected values come from a separate fit at the window's own dpi, since a fit at
        // another resolution could give other measures.
        const qs::FitResult fit = qs::FitSlot(qs::SlotAsDrawn(fresh, fresh.FaceName()), faces, st.dpi);
        QVERIFY(fit.fits);
        QCOMPARE(slot.LineStep(), fit.settings.lineStep);
        QCOMPARE(slot.Offset(), fit.settings.offset);
        QCOMPARE(slot.PageWidth(), fit.settings.pageWidth);
        QCOMPARE(slot.PageHeight(), fit.settings.pageHeight);
    }
    // Three sizes from slot 2 end at slot 4, so slot 5 is the first that must stay empty.
    QVERIFY(!form.document().table().Slot(5).Filled());
    QCOMPARE(st.currentSlot, 2);
    QCOMPARE(form.slotGrid->currentRow(), 2);
    QCOMPARE(form.slotGrid->lastSelectedRow(), 4);
    QCOMPARE(st.check.Errors(), 0);
    QVERIFY(form.windowTitle().startsWith('*'));

    // Again over the filled slots: refused and shown, nothing changed, until Replace.
    const qs::SlotTable before = form.document().table();
    form.familyButton->click();
    dialog->sizesEdit->setText("12,16");
    dialog->patternEdit->setText("Small{size}");
    dialog->buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogs_.warnings.size(), 1);
    QVERIFY2(dialogs_.warnings[0].contains("Slots 2 Hud12 and 3 Hud16 are filled"), qPrintable(dialogs_.warnings[0]));
    QVERIFY(std::equal(before.Data(), before.Data() + qs::SlotTable::kBlockSize, form.document().table().Data()));
    form.familyButton->click();
    // Sizes and pattern are not typed again; this round relies on the dialog still holding "12,16"
    // and "Small{size}" from the refused one.
    dialog->replaceCheck->setChecked(true);
    dialog->buttons->button(QDialogButtonBox::Ok)->click();
    // Still the one warning of the refused round, so replacing added none.
    QCOMPARE(dialogs_.warnings.size(), 1);
    QCOMPARE(nameOf(form, 3), QString("Small16"));
    // Two sizes replace slots 2 and 3 only; slot 4 keeps its name from the first round, and the
    // selection now ends at row 3.
    QCOMPARE(nameOf(form, 4), QString("Hud24"));
    QCOMPARE(form.slotGrid->lastSelectedRow(), 3);

    // Selecting another row selects that row alone.
    form.slotGrid->setCurrentRow(7);
    QCOMPARE(form.slotGrid->lastSelectedRow(), 7);
}

QTEST_MAIN(TestFamilyDialog)
#include "tst_family_dialog.moc"
