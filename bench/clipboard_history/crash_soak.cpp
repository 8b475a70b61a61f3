// The long run of the crash-consistency test: thousands of SIGKILLs at random moments of random
// clipboard history batches, on new seeds each run (or the seed given), each followed by a fresh
// load that must give an acknowledged state with every clip's content readable. Prints the counts
// and the trials per second.
//
//   clipboard_crash_soak <worker> [trials (default 2000)] [first seed (default: from the clock)]

#include "paged_crash_trial.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: clipboard_crash_soak <worker> [trials] [first seed]\n");
        return 2;
    }
    const QString worker = args.at(1);
    const int trials = args.size() > 2 ? args.at(2).toInt() : 2000;
    const quint32 firstSeed = args.size() > 3 ? args.at(3).toUInt() : quint32(QDateTime::currentMSecsSinceEpoch());
    QRandomGenerator random(firstSeed);

    int failures = 0, midBatch = 0, fresh = 0;
    qint64 batches = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<QTemporaryDir> dir;
    for (int trial = 0; trial < trials; ++trial) {
        // A new history every few trials; in between each trial starts from what the last kill left.
        if (!dir || trial % 4 == 0) {
            dir.emplace();
            ++fresh;
        }
        const quint32 seed = firstSeed + quint32(trial);
        const PagedCrashTrial::Outcome outcome = PagedCrashTrial::runRound(worker, dir->path(), seed, int(random.bounded(250)));
        batches += outcome.batchesSeen;
        midBatch += outcome.killedMidBatch;
        if (!outcome.ok) {
            ++failures;
            std::printf("FAILED %s\n", qPrintable(outcome.failure));
            dir.reset(); // keep nothing of a failed trial's folder in later ones
        }
        if ((trial + 1) % 100 == 0) {
            std::printf("%d trials, %d failures (%.1f trials/s)\n", trial + 1, failures, (trial + 1) / (elapsed.nsecsElapsed() / 1e9));
            std::fflush(stdout);
        }
    }
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    std::printf("crash soak: first seed %u, %d trials (%d fresh histories), %d kills in the middle of a batch, %lld batches "
                "acknowledged, %d failures, %.2f trials/s\n",
                firstSeed, trials, fresh, midBatch, batches, failures, trials / seconds);
    return failures == 0 ? 0 : 1;
}
