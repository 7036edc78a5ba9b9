#pragma once
// Long work of the editor off the window's thread: a job's work runs on a thread of Qt's pool while
// the window goes on painting and answering. A job that takes more than a second shows its progress
// in a dialog with Cancel; when it ends, its end runs on the window's thread and the window says
// what was done.
//
// The work gets a JobProgress to say how far it is and to learn that the user cancelled; the core
// loops it calls take those as plain callbacks, so they stay free of Qt and of threads.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QTimer;
class QWidget;

/// Thrown by a job's work to stop where the user cancelled it: the job ends as Cancelled.
struct JobCancelled {};

/// What a job's work reports through and asks.
class JobProgress {
public:
    virtual ~JobProgress() = default;
    /// The work has `total` parts.
    virtual void setTotal(int total) = 0;
    /// `done` of them are done.
    virtual void setDone(int done) = 0;
    /// True once the user cancelled: the work stops at its next good place and leaves nothing half made.
    virtual bool cancelled() const = 0;
};

class JobRunner : public QObject {
    Q_OBJECT

public:
    /// Jobs of `window`: their progress dialogs are its.
    explicit JobRunner(QWidget* window);
    ~JobRunner() override;

    /// How the job ended.
    enum class Outcome { Done, Cancelled, Failed };

    /// Runs `work` on a thread of the pool. `title` names it in the progress dialog ("Writing
    /// FontPack.utx"). An exception out of `work` ends it as Failed, its text given to `done`.
    /// `done` runs on the window's thread once the work has ended. One job at a time: while one
    /// runs, another is refused (false).
    bool run(const QString& title, std::function<void(JobProgress&)> work,
             std::function<void(Outcome, const QString& error)> done);

    /// True while a job runs.
    bool busy() const { return running_ != nullptr; }

    /// Asks the job under way, if any, to stop (as its dialog's Cancel does).
    void cancel();

    /// Keeps the window's events going until the job under way (if any) has ended and its end has
    /// run: for closing the window, and for tests.
    void waitForDone();

    /// The dialog appears after this many milliseconds.
    static constexpr int kDialogDelayMs = 1000;

    /// The job's progress dialog, or null while none is shown.
    QProgressDialog* progressDialog() const { return dialog_; }

signals:
    /// A job began (true) or ended (false).
    void busyChanged(bool busy);

private:
    struct Running;
    void showDialog();
    void finish();

    QWidget* window_;
    std::shared_ptr<Running> running_;
    QProgressDialog* dialog_ = nullptr;
    QTimer* dialogTimer_ = nullptr;
    QTimer* pollTimer_ = nullptr;
};
