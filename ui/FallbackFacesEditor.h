#pragma once
// The fallback faces of a slot as an ordered list the user edits: faces are added from the
// installed ones, removed, and moved up and down. The editor holds view state only: the panel gives
// it the faces with setFaces and hears of each change the user makes through facesChanged.

#include <QFrame>
#include <QStringList>

#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;

class FallbackFacesEditor : public QFrame {
    Q_OBJECT

public:
    explicit FallbackFacesEditor(QWidget* parent = nullptr);

    /// The faces offered to add (UTF-8, in the order given; "Default" is left out: a fallback names
    /// a face of its own).
    void setInstalledFaces(const std::vector<std::string>& faces);
    /// Shows `faces` (UTF-8, in order), sending no facesChanged.
    void setFaces(const std::vector<std::string>& faces);
    /// The faces the list shows, in order (UTF-8).
    std::vector<std::string> faces() const;

    /// Adds the face chosen in installedList at the end (one already listed is not added twice).
    void addChosenFace();
    /// Removes the selected face.
    void removeSelectedFace();
    /// Moves the selected face `by` places (-1 up, +1 down), keeping it selected.
    void moveSelectedFace(int by);

    QListWidget* facesList = nullptr;     ///< the fallbacks, first one first
    QComboBox* installedList = nullptr;   ///< the installed faces to add from
    QPushButton* addButton = nullptr;     ///< "Add"
    QPushButton* removeButton = nullptr;  ///< "Remove"
    QPushButton* upButton = nullptr;      ///< "Up"
    QPushButton* downButton = nullptr;    ///< "Down"

signals:
    /// The user changed the list: once for each change, with the faces it shows now (in order).
    void facesChanged(const QStringList& faces);

private:
    /// Sends facesChanged and updates which buttons can act.
    void changed();
    /// Enables the buttons that can act on the selection.
    void updateButtons();
};
