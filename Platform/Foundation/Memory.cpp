#include "Platform/Foundation/Memory.h"

#include <malloc.h>

namespace core {

void Memory::releaseFree()
{
    (void)malloc_trim(0);
}

}
