// The label-pair matrix and the temporal window.
//
// Lines and columns run from 0 to num_labels; 0 stands for no token yet (the
// start of the text). The line is the label of the token before the last one
// printed, the column the label of the last one. The cell of (line, column)
// is matrix[column][line], and it is the cell number
// line * (num_labels + 1) + column of the matrix file, counted from 0.
#include <new>

#include "disamb/disamb.h"

no_ma*** matrix = nullptr;
windowtype window = {0, 0};

void AllocateMatrix() {
    const int size = num_labels + 1;
    matrix = new (std::nothrow) no_ma**[size];
    if (matrix == nullptr) disamb_fatal("Error: No memory available.");
    for (int i = 0; i < size; ++i) {
        // Every cell starts empty; the reader sets each one.
        matrix[i] = new (std::nothrow) no_ma*[size]();
        if (matrix[i] == nullptr) disamb_fatal("Error: No memory available.");
    }
}

void Free3rdDimension(no_ma* pointer) {
    while (pointer != nullptr) {
        no_ma* next = pointer->ptr;
        delete pointer;
        pointer = next;
    }
}

void FreeMatrix() {
    if (matrix == nullptr) return;
    for (int line = 0; line <= num_labels; ++line)
        for (int column = 0; column <= num_labels; ++column) Free3rdDimension(matrix[column][line]);
    for (int i = 0; i <= num_labels; ++i) delete[] matrix[i];
    delete[] matrix;
    matrix = nullptr;
}

no_ma* AccedeMatrix(int line, int column) { return matrix[column][line]; }

void InitTemporalWindow() {
    window.beforelast = 0;
    window.last = 0;
}

void RefreshTemporalWindow(int label) {
    window.beforelast = window.last;
    window.last = label;
}
