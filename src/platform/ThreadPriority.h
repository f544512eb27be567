#pragma once

// Lowers the scheduling priority of the calling thread alone, once: for pools whose work should
// take only the time the main thread leaves. QThread's priorities do nothing on Linux for normal
// threads, while a thread's nice value does.
void yieldToInteractiveThreads();
