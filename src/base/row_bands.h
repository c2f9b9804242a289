// Large runs of rows shared between the calling thread and one helper
// thread, on machines with a second core: the whole-page conversion is
// bound by one table read a pixel, and a second core takes half of them.
#pragma once

namespace bands {

// Rows in a band of a picture `width` pixels wide: about 16 000 pixels, 5 to
// 8 microseconds of conversion, so a helper that starts late or a caller
// that waits for the helper's last band loses little. At least 1.
int BandRows(int width);

// Calls work(first, end) once for each band [first, end) of `band` rows that
// together cover the rows [0, rows), and returns when every band is done.
// The calling thread takes bands itself from the start; the helper thread
// takes the bands it gets to before the caller does, so a helper that is
// slow to wake costs at most the band it is in. A job of fewer than 8 bands
// (waking the helper would cost about what it saves), or one on a machine
// without a helper, is one call for all the rows. Bands run at the same
// time must touch no memory in common. Nothing happens when `rows` is not
// positive; a `band` below 1 counts as 1.
//
// After its bands the helper stays awake for a moment (50 microseconds)
// before it sleeps: one large job often follows another (a page's copy,
// then its conversion), and a sleeping thread took 10 to 50 microseconds to
// wake on the virtual machine measured, now and then longer than a whole
// page's conversion.
void ForEach(int rows, int band, void (*work)(void* context, int first, int end), void* context);

template <class Work>
void ForEach(int rows, int band, const Work& work) {
    ForEach(rows, band, [](void* context, int first, int end) { (*static_cast<const Work*>(context))(first, end); },
            const_cast<Work*>(&work));
}

// True when bands may run on a helper thread: the build has threads and the
// machine more than one core.
bool HelperThere();

// Lets the helper take bands (the start) or not, from the next job on: a
// benchmark measures one thread alone, as a browser without threads runs.
void UseHelper(bool use);

}  // namespace bands
