/*
 * Uses the list widget itself as the store of the fallback order: faces() reads the rows back, so
 * no second copy has to be kept in step. The buttons run the add, remove and move methods, which
 * return early when there is nothing to do and otherwise end in changed(). That refreshes the
 * buttons and sends the whole list, while setFaces goes around it, so an owner that refills the
 * editor in answer to facesChanged starts no loop.
 */
#include "FallbackFacesEditor.h"

#include "glyphs/FaceLibrary.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

FallbackFacesEditor::FallbackFacesEditor(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    facesList = new QListWidget(this);
    facesList->setObjectName(QStringLiteral("FallbackFacesList"));
    facesList->setToolTip(QStringLiteral("A character the slot's face lacks is drawn from the first face here that "
                                         "has it"));
    facesList->setFixedHeight(84);
    installedList = new QComboBox(this);
    installedList->setObjectName(QStringLiteral("FallbackFaceChoice"));
    installedList->setMinimumWidth(180);
    addButton = new QPushButton(QStringLiteral("Add"), this);
    addButton->setObjectName(QStringLiteral("AddFallbackButton"));
    removeButton = new QPushButton(QStringLiteral("Remove"), this);
    removeButton->setObjectName(QStringLiteral("RemoveFallbackButton"));
    upButton = new QPushButton(QStringLiteral("Up"), this);
    upButton->setObjectName(QStringLiteral("FallbackUpButton"));
    downButton = new QPushButton(QStringLiteral("Down"), this);
    downButton->setObjectName(QStringLiteral("FallbackDownButton"));

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(upButton);
    buttons->addWidget(downButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(facesList, 1);
    listRow->addLayout(buttons);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(installedList, 1);
    addRow->addWidget(addButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addLayout(listRow);
    column->addLayout(addRow);

    connect(addButton, &QPushButton::clicked, this, &FallbackFacesEditor::addChosenFace);
    connect(removeButton, &QPushButton::clicked, this, &FallbackFacesEditor::removeSelectedFace);
    connect(upButton, &QPushButton::clicked, this, [this] { moveSelectedFace(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveSelectedFace(1); });
    connect(facesList, &QListWidget::currentRowChanged, this, &FallbackFacesEditor::updateButtons);
    // No row change has been signalled yet, so the first state is set by hand: with no current
    // row, Remove, Up and Down start disabled.
    updateButtons();
}

void FallbackFacesEditor::setInstalledFaces(const std::vector<std::string>& faces)
{
    // Refilling drops the earlier choice. Faces already in facesList stay there, even when the new
    // installed list lacks them.
    installedList->clear();
    for (const std::string& face : faces)
        if (face != qs::kDefaultFaceEntry)
            installedList->addItem(QString::fromStdString(face));
}

void FallbackFacesEditor::setFaces(const std::vector<std::string>& faces)
{
    facesList->clear();
    for (const std::string& face : faces)
        facesList->addItem(QString::fromStdString(face));
    // Called directly because Down also depends on the row count, which can change without a
    // currentRowChanged.
    updateButtons();
}

std::vector<std::string> FallbackFacesEditor::faces() const
{
    std::vector<std::string> out;
    for (int i = 0; i < facesList->count(); ++i)
        out.push_back(facesList->item(i)->text().toStdString());
    return out;
}

void FallbackFacesEditor::addChosenFace()
{
    const QString face = installedList->currentText();
    // MatchFixedString alone ignores case; with MatchCaseSensitive the whole text must match
    // exactly, so "Arial" and "arial" count as two faces. The text is empty when no installed face
    // is offered.
    if (face.isEmpty() || !facesList->findItems(face, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
        return;
    facesList->addItem(face);
    facesList->setCurrentRow(facesList->count() - 1);
    changed();
}

void FallbackFacesEditor::removeSelectedFace()
{
    const int row = facesList->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete facesList->takeItem(row);
    changed();
}

void FallbackFacesEditor::moveSelectedFace(int by)
{
    const int row = facesList->currentRow();
    const int to = row + by;
    // The test of row is needed besides those of to: with nothing selected, row is -1 and a move
    // down gives 0, which is a valid place.
    if (row < 0 || to < 0 || to >= facesList->count())
        return;
    QListWidgetItem* item = facesList->takeItem(row);
    // The place counts in the list without the item: moving B down in A, B, C takes row 1, leaves
    // A, C, and inserting at 2 gives A, C, B.
    facesList->insertItem(to, item);
    facesList->setCurrentRow(to);
    changed();
}

void FallbackFacesEditor::changed()
{
    updateButtons();
    QStringList list;
    for (const std::string& face : faces())
        list << QString::fromStdString(face);
    emit facesChanged(list);
}

void FallbackFacesEditor::updateButtons()
{
    const int row = facesList->currentRow();
    removeButton->setEnabled(row >= 0);
    upButton->setEnabled(row > 0);
    // With three faces, row 2 is the last: 2 + 1 is not below 3, so Down is off.
    downButton->setEnabled(row >= 0 && row + 1 < facesList->count());
}
