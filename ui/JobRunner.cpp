/*
 * Runs one job at a time on Qt's global thread pool and reports back on the window's thread. run()
 * creates a shared Running and starts two timers and the work; the work's side writes counters,
 * error and `ended` into that object, and the poll timer reads them, moves the bar and calls
 * finish(). running_ itself has no lock, so the public calls belong on the window's thread.
 */
#include "JobRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <mutex>

/// A job under way, shared by the window's thread and the work's.
struct JobRunner::Running final : JobProgress {
    QString title;
    std::function<void(Outcome, const QString&)> done;
    std::atomic<int> total{0};
    std::atomic<int> doneParts{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    std::mutex errorLock;
    QString error;    ///< what the work threw, under errorLock
    bool failed = false;

    void setTotal(int n) override { total = n; }
    void setDone(int n) override { doneParts = n; }
    bool cancelled() const override { return cancel; }
};

JobRunner::JobRunner(QWidget* window) : QObject(window), window_(window)
{
    dialogTimer_ = new QTimer(this);
    dialogTimer_->setSingleShot(true);
    dialogTimer_->setInterval(kDialogDelayMs);
    connect(dialogTimer_, &QTimer::timeout, this, &JobRunner::showDialog);
    // The progress is read from the work's counters a few times a second.
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(50);
    connect(pollTimer_, &QTimer::timeout, this, [this] {
        if (running_ && dialog_ != nullptr) {
            dialog_->setMaximum(std::max(running_->total.load(), 0));
            // Capped because the counters are read separately: 42 parts done of 40 show as 40.
            // Until a total is set the maximum is 0, which Qt draws as a busy bar.
            dialog_->setValue(std::min(running_->doneParts.load(), dialog_->maximum()));
        }
        // Noticing the end here, and not on the pool's thread, is what makes finish() and `done`
        // run on the window's thread.
        if (running_ && running_->ended)
            finish();
    });
}

JobRunner::~JobRunner()
{
    if (running_) {
        running_->cancel = true;
        // The work may wait for the window's thread: let it, until it has ended.
        while (!running_->ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool JobRunner::run(const QString& title, std::function<void(JobProgress&)> work,
                    std::function<void(Outcome, const QString&)> done)
{
    if (running_)
        return false;
    auto job = std::make_shared<Running>();
    job->title = title;
    job->done = std::move(done);
    running_ = job;
    emit busyChanged(true);
    dialogTimer_->start();
    pollTimer_->start();
    QThreadPool::globalInstance()->start([job, work = std::move(work)] {
        try {
            work(*job);
        } catch (const JobCancelled&) {
            // Makes the outcome Cancelled even if the work stopped without the flag having been
            // set.
            job->cancel = true;
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> hold(job->errorLock);
            job->failed = true;
            job->error = QString::fromStdString(e.what());
        } catch (...) {
            const std::lock_guard<std::mutex> hold(job->errorLock);
            job->failed = true;
            job->error = QStringLiteral("The work failed.");
        }
        // Must stay last: once it is set, finish() may read the error and the outcome.
        job->ended = true;
    });
    return true;
}

void JobRunner::showDialog()
{
    // The work may have ended with the poll timer not yet having seen it; a dialog would then only
    // flash up.
    if (!running_ || running_->ended)
        return;
    dialog_ = new QProgressDialog(running_->title, QStringLiteral("Cancel"), 0, std::max(running_->total.load(), 0),
                                  window_);
    dialog_->setObjectName(QStringLiteral("JobProgress"));
    dialog_->setWindowTitle(QStringLiteral("Working"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    // Reaching the maximum must not close or reset the dialog, as the work may still be running;
    // finish() removes it.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(std::min(running_->doneParts.load(), dialog_->maximum()));
    // A weak pointer ties Cancel to this job: it neither keeps the job alive nor reaches a later
    // one.
    const std::weak_ptr<Running> job = running_;
    connect(dialog_, &QProgressDialog::canceled, this, [job] {
        if (const auto j = job.lock())
            j->cancel = true;
    });
    dialog_->show();
}

void JobRunner::finish()
{
    // running_ is emptied before the signal and `done`, so either may start the next job; the
    // local pointer keeps this one alive meanwhile.
    const std::shared_ptr<Running> job = std::move(running_);
    running_.reset();
    dialogTimer_->stop();
    pollTimer_->stop();
    if (dialog_ != nullptr) {
        dialog_->hide();
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
    QString error;
    bool failed = false;
    {
        const std::lock_guard<std::mutex> hold(job->errorLock);
        error = job->error;
        failed = job->failed;
    }
    // A failure outranks a cancel, and work that returns normally after a cancel still counts as
    // Cancelled.
    const Outcome outcome = failed ? Outcome::Failed : job->cancel ? Outcome::Cancelled : Outcome::Done;
    emit busyChanged(false);
    if (job->done)
        job->done(outcome, error);
}

void JobRunner::cancel()
{
    if (running_)
        running_->cancel = true;
}

void JobRunner::waitForDone()
{
    // finish() runs inside processEvents, so `done` has returned before the test is made again. If
    // `done` starts another job, that one is waited for too.
    while (running_)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}
