#pragma once
// "Family...": one face at several sizes in consecutive slots. The dialog holds the fields (face,
// first slot, name pattern, sizes or the 469 HUD's, replace) and gives them as a family request;
// the main window fills the slots with it through the core, as the command line's `family` does.

#include "check/Family.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class FamilyDialog : public QDialog {
    Q_OBJECT

public:
    /// The fields at their first values; `faces` fills the face list (UTF-8 names).
    explicit FamilyDialog(const std::vector<std::string>& faces, QWidget* parent = nullptr);

    /// Starts the fields from the current slot: its face (when listed) and its number as the first slot.
    void startFrom(const QString& face, int slot);

    /// The sizes as `family --sizes` takes them: the sizes field, or "469-hud" while the 469 HUD is chosen.
    QString sizesText() const;

    /// The family the fields ask for, the sizes read with `range` (ParseFamilySizes: throws
    /// qs::FamilyRefused for sizes it cannot read). The base slot and options are a new slot's.
    qs::FamilyRequest request(qs::SpinRange range) const;

    QComboBox* faceList = nullptr;
    QSpinBox* firstSlotSpin = nullptr;
    QLineEdit* patternEdit = nullptr;
    QLineEdit* sizesEdit = nullptr;
    QCheckBox* hudCheck = nullptr;      ///< "469 HUD": the sizes the 469 release's HUD asks for
    QLabel* hudSizesLabel = nullptr;    ///< names those sizes
    QCheckBox* replaceCheck = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    /// The sizes field follows the 469 HUD choice.
    void hudToggled(bool hud);
};
