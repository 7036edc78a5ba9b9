/*
 * Builds the form and reads it back as one qs::FamilyRequest, without touching a slot itself.
 * startFrom presets the face and first slot, and request() collects the fields when the caller
 * asks. The 469 HUD box decides, through sizesText, whether the typed sizes or a fixed word goes
 * to ParseFamilySizes. Ok closes the dialog without reading the sizes, so the caller of request()
 * is the one who meets sizes that cannot be read.
 */
#include "FamilyDialog.h"

#include "NamedWidget.h"
#include "slots/SlotRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

}  // namespace

FamilyDialog::FamilyDialog(const std::vector<std::string>& faces, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FamilyDialog"));
    setWindowTitle(QStringLiteral("Family of sizes"));

    faceList = named<QComboBox>(this, "FamilyFaceList");
    for (const std::string& face : faces)
        faceList->addItem(QString::fromStdString(face));
    firstSlotSpin = named<QSpinBox>(this, "FamilyFirstSlotSpin");
    // The spin box holds its value within this range, which also bounds the slot that startFrom
    // sets.
    firstSlotSpin->setRange(1, qs::SlotTable::kSlotCount);
    patternEdit = named<QLineEdit>(this, "FamilyPatternEdit");
    patternEdit->setText(QStringLiteral("Hud{size}"));
    patternEdit->setToolTip(QStringLiteral("{size} stands for the size: Hud{size} gives Hud12, Hud16, ..."));
    sizesEdit = named<QLineEdit>(this, "FamilySizesEdit");
    sizesEdit->setText(QStringLiteral("12,16,24,32"));
    sizesEdit->setToolTip(QStringLiteral("Sizes in points, one slot each, in slot order"));
    hudCheck = named<QCheckBox>(this, "FamilyHudCheck");
    hudCheck->setText(QStringLiteral("469 HUD"));
    hudCheck->setToolTip(QStringLiteral("The sizes the 469 release's HUD asks for at screen widths 1280, 1920, "
                                        "2560 and 3840"));
    hudSizesLabel = named<QLabel>(this, "FamilyHudSizes");
    hudSizesLabel->setWordWrap(true);
    // The text is made once here; hudToggled later only shows or hides the label.
    QStringList hudSizes;
    for (const std::int32_t size : qs::HudFamilySizes(qs::kPointSizeRange))
        hudSizes << QString::number(size);
    hudSizesLabel->setText(hudSizes.join(QStringLiteral(", ")));
    // Matches the unchecked box: toggled is sent on a change only, so hudToggled does not run for
    // the first state.
    hudSizesLabel->setVisible(false);
    replaceCheck = named<QCheckBox>(this, "FamilyReplaceCheck");
    replaceCheck->setText(QStringLiteral("Replace filled slots"));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("FamilyButtons"));

    auto* sizesRow = new QHBoxLayout;
    sizesRow->addWidget(sizesEdit, 1);
    sizesRow->addWidget(hudCheck);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Face"), faceList);
    form->addRow(QStringLiteral("First slot"), firstSlotSpin);
    form->addRow(QStringLiteral("Name pattern"), patternEdit);
    form->addRow(QStringLiteral("Sizes"), sizesRow);
    form->addRow(QString(), hudSizesLabel);
    form->addRow(QString(), replaceCheck);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);

    connect(hudCheck, &QCheckBox::toggled, this, &FamilyDialog::hudToggled);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FamilyDialog::startFrom(const QString& face, int slot)
{
    // Face names are told apart without regard to case, as the face list does.
    const int row = faceList->findText(face, Qt::MatchFixedString);
    // findText gives -1 for a face that is not listed; the list then keeps the face it already
    // shows.
    if (row >= 0)
        faceList->setCurrentIndex(row);
    firstSlotSpin->setValue(slot);
}

QString FamilyDialog::sizesText() const
{
    // The typed sizes stay in sizesEdit while the box is checked, so unchecking it brings them
    // back into use.
    return hudCheck->isChecked() ? QStringLiteral("469-hud") : sizesEdit->text();
}

qs::FamilyRequest FamilyDialog::request(qs::SpinRange range) const
{
    qs::FamilyRequest r;
    r.firstSlot = firstSlotSpin->value();
    r.face = faceList->currentText().toStdString();
    r.pattern = patternEdit->text().toStdString();
    // An exception from here leaves request() with no result; the dialog's fields are only read,
    // so they keep what the user entered.
    r.sizes = qs::ParseFamilySizes(sizesText().toStdString(), range);
    qs::SetInitialValues(r.base);
    r.replace = replaceCheck->isChecked();
    return r;
}

void FamilyDialog::hudToggled(bool hud)
{
    // Disabled rather than cleared, so that the user's own sizes outlast a try of the HUD choice.
    sizesEdit->setEnabled(!hud);
    hudSizesLabel->setVisible(hud);
    // The dialog grows with the sizes' lines (and shrinks back), so that every size shows.
    adjustSize();
}
