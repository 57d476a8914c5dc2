/* The implementations of the stb headers the engine uses (image reading and PNG writing), for
 * the browser build: on the desktop Debian's libstb holds them already. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
