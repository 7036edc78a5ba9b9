#pragma once
// The commands that change a font list: one class per kind of edit, each a step of the list's
// history that holds the slots it changes as they were before and after. Doing a command sets the
// "after" contents, undoing it the "before" ones; the document says which slots changed.
//
// The texts name the step as the Edit menu shows it after "Undo " and "Redo ": "Fit of slot 3".

#include "FontListDocument.h"

#include <QUndoCommand>

#include <vector>

/// One slot's change.
struct SlotChange {
    int slot = 0;
    SlotContent before;
    SlotContent after;
};

/// The part of a command common to every kind: the slots it changes.
class SlotsCommand : public QUndoCommand {
public:
    SlotsCommand(FontListDocument* document, const QString& text, std::vector<SlotChange> changes);

    void undo() override;
    void redo() override;

    const std::vector<SlotChange>& changes() const { return changes_; }

protected:
    FontListDocument* document_;
    std::vector<SlotChange> changes_;
};

/// The field of a slot that an edit in the editing controls changes.
enum class SlotField {
    Name,       ///< "Font Name"
    Face,       ///< the face list
    Size,       ///< "Height"
    Offset,     ///< "Offset"
    Space,      ///< "Space"
    PageSize,   ///< the page width or height
    LineStep,   ///< the line step
    Style,      ///< the style list
    Options,    ///< the glyph options (characters per page, edges, outline, characters, ...)
    Several,    ///< more than one of these at once
};

/// The field that tells `before` from `after` (Several when more than one does).
SlotField ChangedField(const SlotContent& before, const SlotContent& after);

/// An edit of one field of one slot in the editing controls: "Height of slot 3". Edits of the same
/// field of the same slot that follow each other are one step (typing "Arial" is one step, not five).
class FieldEditCommand : public SlotsCommand {
public:
    FieldEditCommand(FontListDocument* document, int slot, SlotField field, const SlotContent& before,
                     const SlotContent& after);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    SlotField field_;
};

/// "Fit of slot 3": the offset, line step, page size and characters per page Fit found.
class FitCommand : public SlotsCommand {
public:
    FitCommand(FontListDocument* document, int slot, const SlotContent& before, const SlotContent& after);
};

/// "Family FACE in slots 3 to 9": the slots a family filled.
class FamilyCommand : public SlotsCommand {
public:
    FamilyCommand(FontListDocument* document, const QString& face, std::vector<SlotChange> changes);
};

/// "Import BMFont into slot 3".
class ImportBmFontCommand : public SlotsCommand {
public:
    ImportBmFontCommand(FontListDocument* document, int slot, const SlotContent& before, const SlotContent& after);
};

/// "Fallback faces of slot 3".
class FallbacksCommand : public SlotsCommand {
public:
    FallbacksCommand(FontListDocument* document, int slot, const SlotContent& before, const SlotContent& after);
};

/// "Create Name in slot 3": the face's name as the slot's name.
class CreateNameCommand : public SlotsCommand {
public:
    CreateNameCommand(FontListDocument* document, int slot, const SlotContent& before, const SlotContent& after);
};

/// "Clear slot 3": the slot empty, every byte 0 and every option at its default.
class ClearSlotCommand : public SlotsCommand {
public:
    ClearSlotCommand(FontListDocument* document, int slot, const SlotContent& before);
};
