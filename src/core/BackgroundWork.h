#pragma once

class QThreadPool;

// Kalvor's own work away from the GUI thread (decoding and rendering pictures, reading files,
// handing freed memory back) runs on this pool, never on Qt's global pool. Qt's raster paint
// engine splits each large fill across the global pool and waits for the pieces, so a frame
// painted on the GUI thread must never queue there behind long work; under the software renderer
// main() leaves that pool a single thread.
namespace BackgroundWork {
QThreadPool* pool();
}
