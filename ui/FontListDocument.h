#pragma once
// The font list being edited: the 50 slots with their options, the file they were opened from or
// saved to, and the history of changes. Nothing changes the slots but the commands on its undo
// stack (see SlotCommands.h), a load and the values an empty slot takes while it has no name; the
// panels show what it holds and follow its signals.
//
// The list counts as changed exactly while the undo stack is away from its clean state: a save
// marks the state clean, and undoing back to it makes the list unchanged again.

#include "slots/FontListFile.h"
#include "slots/FontSlots.h"

#include <QObject>
#include <QString>

class QUndoCommand;
class QUndoStack;

/// One slot's whole content: its record and its options.
struct SlotContent {
    qs::FontSlot slot;
    qs::SlotOptions options;

    friend bool operator==(const SlotContent& a, const SlotContent& b)
    {
        return a.slot.Bytes() == b.slot.Bytes() && a.options == b.options;
    }
};

class FontListDocument : public QObject {
    Q_OBJECT

public:
    explicit FontListDocument(QObject* parent = nullptr);
    ~FontListDocument() override;

    const qs::SlotTable& table() const { return table_; }
    /// Slot k (1..50) with its options.
    SlotContent content(int k) const { return {table_.Slot(k), table_.Options(k)}; }

    /// The list last opened or saved; "" before any.
    const QString& file() const { return file_; }
    /// The kind of that list: a .qfl keeps every setting, a .utfl (or no file yet) the records only.
    qs::FontListFormat format() const;
    bool isQfl() const { return format() == qs::FontListFormat::Qfl; }

    /// True while the list differs from what was last opened or saved.
    bool isModified() const;
    QUndoStack* undoStack() const { return undoStack_; }

    /// Runs `command` and keeps it as one step of the history (the stack takes it).
    void push(QUndoCommand* command);

    /// Sets slot k without a step of the history and without a signal: for the values the controls
    /// give a slot that has no name and keeps none (they mean nothing while it is empty), and for
    /// the commits of a step of several (Fit through the controls), which the step's command takes
    /// as one once it ends. Every change that counts goes through a command.
    void setSlotQuietly(int k, const SlotContent& content);

    /// Replaces the list with `file` (.utfl or .qfl). On success the list takes the file, the
    /// history starts afresh and listReplaced is sent; a failure changes nothing.
    qs::LoadStatus load(const QString& file);
    /// Writes the list to `file` as its extension says. On success the list takes the file and the
    /// state becomes the saved one.
    qs::SaveStatus save(const QString& file);

    /// For the commands: sets slot k to `content` and says so (slotChanged).
    void setContent(int k, const SlotContent& content);

signals:
    /// Slot k changed through a command (done, undone or redone).
    void slotChanged(int k);
    /// A load replaced every slot.
    void listReplaced();
    /// The list's file changed (a load, a save under another name).
    void fileChanged(const QString& file);
    /// The list became changed, or unchanged.
    void modifiedChanged(bool modified);

private:
    qs::SlotTable table_;
    QString file_;
    QUndoStack* undoStack_ = nullptr;
};
