// Get Production on any bytes with a maximum production size from the first two bytes
// (0 to 4105): a file of more than size - 10 characters is refused with an empty
// production, any other becomes the production up to its first NUL byte.
#include <cstdint>
#include <cstring>

#include "base/settings.h"
#include "fuzz_support.h"
#include "production/production_engine.h"
#include "production/production_file.h"
#include "production/production_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    base::reset_settings();
    fuzz::silence_messages();
    const long max_size = ((data[0] << 8 | data[1]) & 0x0FFF) + 10;
    const uint8_t* text = data + 2;
    const long length = static_cast<long>(size - 2);
    base::settings.max_production_size = static_cast<int>(max_size);
    std::FILE* in = fuzz::input_stream(text, length);
    const int result = production::read_production_stream(in);
    std::fclose(in);
    const long limit = max_size - production::kSpaceMargin;
    if (length > limit) {
        fuzz::expect(result == -1, "a file over the size limit was taken");
        fuzz::expect(production::production_length() == 0, "a refused file left a production");
    } else {
        fuzz::expect(result == 0, "a file within the size limit was refused");
        const void* nul = std::memchr(text, '\0', length);
        const long expected = nul != nullptr ? static_cast<const uint8_t*>(nul) - text : length;
        fuzz::expect(production::production_length() == expected, "production length");
        fuzz::expect(std::memcmp(production::production_text(), text, expected) == 0,
                     "production text");
        fuzz::expect(production::production_text()[expected] == '\0', "production not ended");
    }
    fuzz::expect(production::production_length() <= limit, "production past the size limit");
    production::release_buffers();
    return 0;
}
