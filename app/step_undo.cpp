// Step snapshots and undo: saving the image before a step, returning to it, and the edit
// records of the palette tools that are undone one by one before a whole step.
#include "app/image_processor.h"

namespace {

// The question RestorePreviousStep asks before reading the step snapshot back, once an edit record
// has been undone.
const char* const ReturnToPreviousStep = "返回到上一步的图像状态?";

}  // namespace

bool CImageProcessor::SaveStepState(int32_t stage, const char* baseName, bool write) {
  // While the original image is shown, nothing is saved and the call reports success.
  if (!showingProcessed_) return true;
  switchSnapshot_.reset();
  WaitCursor wait(ui_);
  auto snapshot = std::make_unique<CStepSnapshot>(stage, stateFolder());
  // The kind and cleaned flag carry over from the previous snapshot. Resetting it then runs its
  // destructor, which deletes its files.
  if (stepSnapshot_) {
    snapshot->kind = stepSnapshot_->kind;
    snapshot->cleaned = stepSnapshot_->cleaned;
    stepSnapshot_.reset();
  }
  stepSnapshot_ = std::move(snapshot);
  // Without write, or with no folder_, the new snapshot holds only the stage and flags and has no
  // files to read back.
  if (!write || !folder_) return true;
  stepSnapshot_->displayMode = displayMode_;
  if (!stepSnapshot_->write(imageForSnapshot(), baseName ? baseName : "")) return false;
  snapshotWritten_ = true;
  return true;
}

int32_t CImageProcessor::RestorePreviousStep() {
  // Undo order: in the original view, pending edits come first, newest first. Then edit records
  // are undone one per call, and only after that the whole step, once confirmed.
  if (!showingProcessed_ && !pendingEdits_.empty()) return removeNewestPendingEdit();
  if (!showingProcessed_ && outlineTree_) SwitchImage();
  switchSnapshot_.reset();
  if (!editUndoList_.empty()) {
    const int32_t index = editUndoList_.undoNewest();
    // After an edit record is undone, the next step-level undo asks for confirmation first.
    restoreAsked_ = true;
    return index;
  }
  // Cancelling returns -1 without restoring anything, and restoreAsked_ stays set.
  if (restoreAsked_ && !ui_.askOkCancel(ReturnToPreviousStep)) return -1;
  restoreAsked_ = false;
  if (stage_ == StageCleaned) cleaned_ = false;
  snapshotWritten_ = false;
  if (!stepSnapshot_) return -1;
  readSnapshot(*stepSnapshot_);
  deleteIndexed();
  freeOutlines();
  if (stage_ != StageCleaned) releaseHandle();
  return -1;
}

bool CImageProcessor::CanUndo() const {
  // In the original view, undo needs outlines or pending edits. In the processed view it needs
  // edit records or a written snapshot.
  if (!showingProcessed_) return outlineTree_ != nullptr || !pendingEdits_.empty();
  return !editUndoList_.empty() || (stepSnapshot_ && snapshotWritten_);
}

// The kind is kept in the snapshot. With no snapshot it reads as 0, and setImageKind does nothing.
int32_t CImageProcessor::imageKind() const { return stepSnapshot_ ? stepSnapshot_->kind : 0; }

void CImageProcessor::setImageKind(int32_t kind) {
  if (stepSnapshot_) stepSnapshot_->kind = kind;
}

bool CImageProcessor::addEditRecord(std::unique_ptr<CEditRecord> record) {
  if (!record) return false;
  const bool added = editUndoList_.add(std::move(record));
  if (added) editsMade_ = true;
  return added;
}

void CImageProcessor::clearEditRecords() {
  editUndoList_.clear();
  paletteEditActive_ = false;
}

void CImageProcessor::addPendingEdit(uint32_t value, int32_t pixelIndex) {
  // Pairs the value with its pixel index. removeNewestPendingEdit pops the newest pair and returns
  // its index, or -1 when there is none.
  pendingEdits_.emplace_back(value, pixelIndex);
}

int32_t CImageProcessor::removeNewestPendingEdit() {
  if (pendingEdits_.empty()) return -1;
  const int32_t index = pendingEdits_.back().second;
  pendingEdits_.pop_back();
  return index;
}
