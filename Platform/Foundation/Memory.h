#pragma once

namespace core {

// Gives the heap's free memory back to the system. After a large reply's records are freed the
// allocator keeps their pages for itself; this returns them, so that the resident size comes
// back down. It walks every arena: run it off the main loop.
class Memory {
public:
    static void releaseFree();
};

}
