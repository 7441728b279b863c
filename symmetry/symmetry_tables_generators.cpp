// The generator table: for every space group the short Hermann-Mauguin
// symbol of its standard setting and the International Tables generators in
// Jones form, with their lookup by number or symbol.
#include "symmetry/symmetry_tables.h"

#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

#include <string>
#include <string_view>

namespace symmetry_tables {
namespace {

using string_utilities::trim_right;

// Row n - 1 for space group n. The setting is the Spgr_Info row of the same
// symbol: origin choice 2 where there are two, hexagonal axes for the
// rhombohedral groups. Centring translations come first, the inversion last;
// the identity stands only in row 1.
constexpr std::string_view gen_rows[num_space_groups] = {
    "P 1       : x,y,z",
    "P -1      : -x,-y,-z",
    "P 2       : -x,y,-z",
    "P 21      : -x,y+1/2,-z",
    "C 2       : x+1/2,y+1/2,z; -x,y,-z",
    "P m       : x,-y,z",
    "P c       : x,-y,z+1/2",
    "C m       : x+1/2,y+1/2,z; x,-y,z",
    "C c       : x+1/2,y+1/2,z; x,-y,z+1/2",
    "P 2/m     : -x,y,-z; -x,-y,-z",
    "P 21/m    : -x,y+1/2,-z; -x,-y,-z",
    "C 2/m     : x+1/2,y+1/2,z; -x,y,-z; -x,-y,-z",
    "P 2/c     : -x,y,-z+1/2; -x,-y,-z",
    "P 21/c    : -x,y+1/2,-z+1/2; -x,-y,-z",
    "C 2/c     : x+1/2,y+1/2,z; -x,y,-z+1/2; -x,-y,-z",
    "P 2 2 2   : -x,-y,z; -x,y,-z",
    "P 2 2 21  : -x,-y,z+1/2; -x,y,-z+1/2",
    "P 21 21 2 : -x,-y,z; -x+1/2,y+1/2,-z",
    "P 21 21 21: -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2",
    "C 2 2 21  : x+1/2,y+1/2,z; -x,-y,z+1/2; -x,y,-z+1/2",
    "C 2 2 2   : x+1/2,y+1/2,z; -x,-y,z; -x,y,-z",
    "F 2 2 2   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z",
    "I 2 2 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z",
    "I 21 21 21: x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x+1/2,y,-z",
    "P m m 2   : -x,-y,z; x,-y,z",
    "P m c 21  : -x,-y,z+1/2; x,-y,z+1/2",
    "P c c 2   : -x,-y,z; x,-y,z+1/2",
    "P m a 2   : -x,-y,z; x+1/2,-y,z",
    "P c a 21  : -x,-y,z+1/2; x+1/2,-y,z",
    "P n c 2   : -x,-y,z; x,-y+1/2,z+1/2",
    "P m n 21  : -x+1/2,-y,z+1/2; x+1/2,-y,z+1/2",
    "P b a 2   : -x,-y,z; x+1/2,-y+1/2,z",
    "P n a 21  : -x,-y,z+1/2; x+1/2,-y+1/2,z",
    "P n n 2   : -x,-y,z; x+1/2,-y+1/2,z+1/2",
    "C m m 2   : x+1/2,y+1/2,z; -x,-y,z; x,-y,z",
    "C m c 21  : x+1/2,y+1/2,z; -x,-y,z+1/2; x,-y,z+1/2",
    "C c c 2   : x+1/2,y+1/2,z; -x,-y,z; x,-y,z+1/2",
    "A m m 2   : x,y+1/2,z+1/2; -x,-y,z; x,-y,z",
    "A b m 2   : x,y+1/2,z+1/2; -x,-y,z; x,-y,z+1/2",
    "A m a 2   : x,y+1/2,z+1/2; -x,-y,z; x+1/2,-y,z",
    "A b a 2   : x,y+1/2,z+1/2; -x,-y,z; x+1/2,-y,z+1/2",
    "F m m 2   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; x,-y,z",
    "F d d 2   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; x+1/4,-y+1/4,z+1/4",
    "I m m 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; x,-y,z",
    "I b a 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; x,-y,z+1/2",
    "I m a 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; x+1/2,-y,z",
    "P m m m   : -x,-y,z; -x,y,-z; -x,-y,-z",
    "P n n n   : -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; -x,-y,-z",
    "P c c m   : -x,-y,z; -x,y,-z+1/2; -x,-y,-z",
    "P b a n   : -x+1/2,-y+1/2,z; -x+1/2,y,-z; -x,-y,-z",
    "P m m a   : -x+1/2,-y,z; -x,y,-z; -x,-y,-z",
    "P n n a   : -x+1/2,-y,z; -x+1/2,y+1/2,-z+1/2; -x,-y,-z",
    "P m n a   : -x+1/2,-y,z+1/2; -x+1/2,y,-z+1/2; -x,-y,-z",
    "P c c a   : -x+1/2,-y,z; -x,y,-z+1/2; -x,-y,-z",
    "P b a m   : -x,-y,z; -x+1/2,y+1/2,-z; -x,-y,-z",
    "P c c n   : -x+1/2,-y+1/2,z; -x,y+1/2,-z+1/2; -x,-y,-z",
    "P b c m   : -x,-y,z+1/2; -x,y+1/2,-z+1/2; -x,-y,-z",
    "P n n m   : -x,-y,z; -x+1/2,y+1/2,-z+1/2; -x,-y,-z",
    "P m m n   : -x+1/2,-y+1/2,z; -x,y+1/2,-z; -x,-y,-z",
    "P b c n   : -x+1/2,-y+1/2,z+1/2; -x,y,-z+1/2; -x,-y,-z",
    "P b c a   : -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; -x,-y,-z",
    "P n m a   : -x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z",
    "C m c m   : x+1/2,y+1/2,z; -x,-y,z+1/2; -x,y,-z+1/2; -x,-y,-z",
    "C m c a   : x+1/2,y+1/2,z; -x,-y+1/2,z+1/2; -x,y+1/2,-z+1/2; -x,-y,-z",
    "C m m m   : x+1/2,y+1/2,z; -x,-y,z; -x,y,-z; -x,-y,-z",
    "C c c m   : x+1/2,y+1/2,z; -x,-y,z; -x,y,-z+1/2; -x,-y,-z",
    "C m m a   : x+1/2,y+1/2,z; -x,-y+1/2,z; -x,y+1/2,-z; -x,-y,-z",
    "C c c a   : x+1/2,y+1/2,z; -x+1/2,-y,z; -x,y,-z+1/2; -x,-y,-z",
    "F m m m   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; -x,-y,-z",
    "F d d d   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+3/4,-y+3/4,z; -x+3/4,y,-z+3/4; -x,-y,-z",
    "I m m m   : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; -x,-y,-z",
    "I b a m   : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z+1/2; -x,-y,-z",
    "I b c a   : x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x+1/2,y,-z; -x,-y,-z",
    "I m m a   : x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x,y+1/2,-z; -x,-y,-z",
    "P 4       : -x,-y,z; -y,x,z",
    "P 41      : -x,-y,z+1/2; -y,x,z+1/4",
    "P 42      : -x,-y,z; -y,x,z+1/2",
    "P 43      : -x,-y,z+1/2; -y,x,z+3/4",
    "I 4       : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z",
    "I 41      : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x+1/2,z+1/4",
    "P -4      : -x,-y,z; y,-x,-z",
    "I -4      : x+1/2,y+1/2,z+1/2; -x,-y,z; y,-x,-z",
    "P 4/m     : -x,-y,z; -y,x,z; -x,-y,-z",
    "P 42/m    : -x,-y,z; -y,x,z+1/2; -x,-y,-z",
    "P 4/n     : -x+1/2,-y+1/2,z; -y+1/2,x,z; -x,-y,-z",
    "P 42/n    : -x+1/2,-y+1/2,z; -y,x+1/2,z+1/2; -x,-y,-z",
    "I 4/m     : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; -x,-y,-z",
    "I 41/a    : x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -y+3/4,x+1/4,z+1/4; -x,-y,-z",
    "P 4 2 2   : -x,-y,z; -y,x,z; -x,y,-z",
    "P 4 21 2  : -x,-y,z; -y+1/2,x+1/2,z; -x+1/2,y+1/2,-z",
    "P 41 2 2  : -x,-y,z+1/2; -y,x,z+1/4; -x,y,-z",
    "P 41 21 2 : -x,-y,z+1/2; -y+1/2,x+1/2,z+1/4; -x+1/2,y+1/2,-z+1/4",
    "P 42 2 2  : -x,-y,z; -y,x,z+1/2; -x,y,-z",
    "P 42 21 2 : -x,-y,z; -y+1/2,x+1/2,z+1/2; -x+1/2,y+1/2,-z+1/2",
    "P 43 2 2  : -x,-y,z+1/2; -y,x,z+3/4; -x,y,-z",
    "P 43 21 2 : -x,-y,z+1/2; -y+1/2,x+1/2,z+3/4; -x+1/2,y+1/2,-z+3/4",
    "I 4 2 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; -x,y,-z",
    "I 41 2 2  : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x+1/2,z+1/4; -x,y+1/2,-z+1/4",
    "P 4 m m   : -x,-y,z; -y,x,z; x,-y,z",
    "P 4 b m   : -x,-y,z; -y,x,z; x+1/2,-y+1/2,z",
    "P 42 c m  : -x,-y,z; -y,x,z+1/2; x,-y,z+1/2",
    "P 42 n m  : -x,-y,z; -y+1/2,x+1/2,z+1/2; x+1/2,-y+1/2,z+1/2",
    "P 4 c c   : -x,-y,z; -y,x,z; x,-y,z+1/2",
    "P 4 n c   : -x,-y,z; -y,x,z; x+1/2,-y+1/2,z+1/2",
    "P 42 m c  : -x,-y,z; -y,x,z+1/2; x,-y,z",
    "P 42 b c  : -x,-y,z; -y,x,z+1/2; x+1/2,-y+1/2,z",
    "I 4 m m   : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; x,-y,z",
    "I 4 c m   : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; x,-y,z+1/2",
    "I 41 m d  : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x+1/2,z+1/4; x,-y,z",
    "I 41 c d  : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x+1/2,z+1/4; x,-y,z+1/2",
    "P -4 2 m  : -x,-y,z; y,-x,-z; -x,y,-z",
    "P -4 2 c  : -x,-y,z; y,-x,-z; -x,y,-z+1/2",
    "P -4 21 m : -x,-y,z; y,-x,-z; -x+1/2,y+1/2,-z",
    "P -4 21 c : -x,-y,z; y,-x,-z; -x+1/2,y+1/2,-z+1/2",
    "P -4 m 2  : -x,-y,z; y,-x,-z; -x,y,z",
    "P -4 c 2  : -x,-y,z; y,-x,-z; -x,y,z+1/2",
    "P -4 b 2  : -x,-y,z; y,-x,-z; -x+1/2,y+1/2,z",
    "P -4 n 2  : -x,-y,z; y,-x,-z; -x+1/2,y+1/2,z+1/2",
    "I -4 m 2  : x+1/2,y+1/2,z+1/2; -x,-y,z; y,-x,-z; -x,y,z",
    "I -4 c 2  : x+1/2,y+1/2,z+1/2; -x,-y,z; y,-x,-z; -x,y,z+1/2",
    "I -4 2 m  : x+1/2,y+1/2,z+1/2; -x,-y,z; y,-x,-z; -x,y,-z",
    "I -4 2 d  : x+1/2,y+1/2,z+1/2; -x,-y,z; y,-x,-z; -x,y+1/2,-z+1/4",
    "P 4/m m m : -x,-y,z; -y,x,z; -x,y,-z; -x,-y,-z",
    "P 4/m c c : -x,-y,z; -y,x,z; -x,y,-z+1/2; -x,-y,-z",
    "P 4/n b m : -x+1/2,-y+1/2,z; -y+1/2,x,z; -x+1/2,y,-z; -x,-y,-z",
    "P 4/n n c : -x+1/2,-y+1/2,z; -y+1/2,x,z; -x+1/2,y,-z+1/2; -x,-y,-z",
    "P 4/m b m : -x,-y,z; -y,x,z; -x+1/2,y+1/2,-z; -x,-y,-z",
    "P 4/m n c : -x,-y,z; -y,x,z; -x+1/2,y+1/2,-z+1/2; -x,-y,-z",
    "P 4/n m m : -x+1/2,-y+1/2,z; -y+1/2,x,z; -x,y+1/2,-z; -x,-y,-z",
    "P 4/n c c : -x+1/2,-y+1/2,z; -y+1/2,x,z; -x,y+1/2,-z+1/2; -x,-y,-z",
    "P 42/m m c: -x,-y,z; -y,x,z+1/2; -x,y,-z; -x,-y,-z",
    "P 42/m c m: -x,-y,z; -y,x,z+1/2; -x,y,-z+1/2; -x,-y,-z",
    "P 42/n b c: -x+1/2,-y+1/2,z; -y+1/2,x,z+1/2; -x+1/2,y,-z; -x,-y,-z",
    "P 42/n n m: -x+1/2,-y+1/2,z; -y+1/2,x,z+1/2; -x+1/2,y,-z+1/2; -x,-y,-z",
    "P 42/m b c: -x,-y,z; -y,x,z+1/2; -x+1/2,y+1/2,-z; -x,-y,-z",
    "P 42/m n m: -x,-y,z; -y+1/2,x+1/2,z+1/2; -x+1/2,y+1/2,-z+1/2; -x,-y,-z",
    "P 42/n m c: -x+1/2,-y+1/2,z; -y+1/2,x,z+1/2; -x,y+1/2,-z; -x,-y,-z",
    "P 42/n c m: -x+1/2,-y+1/2,z; -y+1/2,x,z+1/2; -x,y+1/2,-z+1/2; -x,-y,-z",
    "I 4/m m m : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; -x,y,-z; -x,-y,-z",
    "I 4/m c m : x+1/2,y+1/2,z+1/2; -x,-y,z; -y,x,z; -x,y,-z+1/2; -x,-y,-z",
    "I 41/a m d: x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -y+1/4,x+3/4,z+1/4; -x+1/2,y,-z+1/2; -x,-y,-z",
    "I 41/a c d: x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -y+1/4,x+3/4,z+1/4; -x+1/2,y,-z; -x,-y,-z",
    "P 3       : -y,x-y,z",
    "P 31      : -y,x-y,z+1/3",
    "P 32      : -y,x-y,z+2/3",
    "R 3       : x+1/3,y+2/3,z+2/3; -y,x-y,z",
    "P -3      : -y,x-y,z; -x,-y,-z",
    "R -3      : x+1/3,y+2/3,z+2/3; -y,x-y,z; -x,-y,-z",
    "P 3 1 2   : -y,x-y,z; -y,-x,-z",
    "P 3 2 1   : -y,x-y,z; y,x,-z",
    "P 31 1 2  : -y,x-y,z+1/3; -y,-x,-z+2/3",
    "P 31 2 1  : -y,x-y,z+1/3; y,x,-z",
    "P 32 1 2  : -y,x-y,z+2/3; -y,-x,-z+1/3",
    "P 32 2 1  : -y,x-y,z+2/3; y,x,-z",
    "R 3 2     : x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z",
    "P 3 m 1   : -y,x-y,z; -y,-x,z",
    "P 3 1 m   : -y,x-y,z; y,x,z",
    "P 3 c 1   : -y,x-y,z; -y,-x,z+1/2",
    "P 3 1 c   : -y,x-y,z; y,x,z+1/2",
    "R 3 m     : x+1/3,y+2/3,z+2/3; -y,x-y,z; -y,-x,z",
    "R 3 c     : x+1/3,y+2/3,z+2/3; -y,x-y,z; -y,-x,z+1/2",
    "P -3 1 m  : -y,x-y,z; -y,-x,-z; -x,-y,-z",
    "P -3 1 c  : -y,x-y,z; -y,-x,-z+1/2; -x,-y,-z",
    "P -3 m 1  : -y,x-y,z; y,x,-z; -x,-y,-z",
    "P -3 c 1  : -y,x-y,z; y,x,-z+1/2; -x,-y,-z",
    "R -3 m    : x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z; -x,-y,-z",
    "R -3 c    : x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z",
    "P 6       : -y,x-y,z; -x,-y,z",
    "P 61      : -y,x-y,z+1/3; -x,-y,z+1/2",
    "P 65      : -y,x-y,z+2/3; -x,-y,z+1/2",
    "P 62      : -y,x-y,z+2/3; -x,-y,z",
    "P 64      : -y,x-y,z+1/3; -x,-y,z",
    "P 63      : -y,x-y,z; -x,-y,z+1/2",
    "P -6      : -y,x-y,z; x,y,-z",
    "P 6/m     : -y,x-y,z; -x,-y,z; -x,-y,-z",
    "P 63/m    : -y,x-y,z; -x,-y,z+1/2; -x,-y,-z",
    "P 6 2 2   : -y,x-y,z; -x,-y,z; y,x,-z",
    "P 61 2 2  : -y,x-y,z+1/3; -x,-y,z+1/2; y,x,-z+1/3",
    "P 65 2 2  : -y,x-y,z+2/3; -x,-y,z+1/2; y,x,-z+2/3",
    "P 62 2 2  : -y,x-y,z+2/3; -x,-y,z; y,x,-z+2/3",
    "P 64 2 2  : -y,x-y,z+1/3; -x,-y,z; y,x,-z+1/3",
    "P 63 2 2  : -y,x-y,z; -x,-y,z+1/2; y,x,-z",
    "P 6 m m   : -y,x-y,z; -x,-y,z; -y,-x,z",
    "P 6 c c   : -y,x-y,z; -x,-y,z; -y,-x,z+1/2",
    "P 63 c m  : -y,x-y,z; -x,-y,z+1/2; -y,-x,z+1/2",
    "P 63 m c  : -y,x-y,z; -x,-y,z+1/2; -y,-x,z",
    "P -6 m 2  : -y,x-y,z; x,y,-z; -y,-x,z",
    "P -6 c 2  : -y,x-y,z; x,y,-z+1/2; -y,-x,z+1/2",
    "P -6 2 m  : -y,x-y,z; x,y,-z; y,x,z",
    "P -6 2 c  : -y,x-y,z; x,y,-z+1/2; y,x,z+1/2",
    "P 6/m m m : -y,x-y,z; -x,-y,z; y,x,-z; -x,-y,-z",
    "P 6/m c c : -y,x-y,z; -x,-y,z; y,x,-z+1/2; -x,-y,-z",
    "P 63/m c m: -y,x-y,z; -x,-y,z+1/2; y,x,-z+1/2; -x,-y,-z",
    "P 63/m m c: -y,x-y,z; -x,-y,z+1/2; y,x,-z; -x,-y,-z",
    "P 2 3     : -x,-y,z; -x,y,-z; z,x,y",
    "F 2 3     : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y",
    "I 2 3     : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; z,x,y",
    "P 21 3    : -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y",
    "I 21 3    : x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x+1/2,y,-z; z,x,y",
    "P m -3    : -x,-y,z; -x,y,-z; z,x,y; -x,-y,-z",
    "P n -3    : -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; z,x,y; -x,-y,-z",
    "F m -3    : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; -x,-y,-z",
    "F d -3    : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+1/4,-y+1/4,z; -x+1/4,y,-z+1/4; z,x,y; -x,-y,-z",
    "I m -3    : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; z,x,y; -x,-y,-z",
    "P a -3    : -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; -x,-y,-z",
    "I a -3    : x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x+1/2,y,-z; z,x,y; -x,-y,-z",
    "P 4 3 2   : -x,-y,z; -x,y,-z; z,x,y; y,x,-z",
    "P 42 3 2  : -x,-y,z; -x,y,-z; z,x,y; y+1/2,x+1/2,-z+1/2",
    "F 4 3 2   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z",
    "F 41 3 2  : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y+1/4,x+1/4,-z+1/4",
    "I 4 3 2   : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z",
    "P 43 3 2  : -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+1/4,x+3/4,-z+3/4",
    "P 41 3 2  : -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4",
    "I 41 3 2  : x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4",
    "P -4 3 m  : -x,-y,z; -x,y,-z; z,x,y; y,x,z",
    "F -4 3 m  : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,z",
    "I -4 3 m  : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,z",
    "P -4 3 n  : -x,-y,z; -x,y,-z; z,x,y; y+1/2,x+1/2,z+1/2",
    "F -4 3 c  : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,z+1/2",
    "I -4 3 d  : x+1/2,y+1/2,z+1/2; -x,-y+1/2,z; -x+1/2,y,-z; z,x,y; y+1/4,x+1/4,z+1/4",
    "P m -3 m  : -x,-y,z; -x,y,-z; z,x,y; y,x,-z; -x,-y,-z",
    "P n -3 n  : -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; z,x,y; y,x,-z+1/2; -x,-y,-z",
    "P m -3 n  : -x,-y,z; -x,y,-z; z,x,y; y+1/2,x+1/2,-z+1/2; -x,-y,-z",
    "P n -3 m  : -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; z,x,y; y+1/2,x+1/2,-z; -x,-y,-z",
    "F m -3 m  : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z; -x,-y,-z",
    "F m -3 c  : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z+1/2; -x,-y,-z",
    "F d -3 m  : x+1/2,y+1/2,z; "
    "x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;y+3/4,x+1/4,-z+1/2;-x,-y,-z",
    "F d -3 c  : x+1/2,y+1/2,z; "
    "x+1/2,y,z+1/2;-x+1/4,-y+3/4,z+1/2;-x+3/4,y+1/2,-z+1/4;z,x,y;y+3/4,x+1/4,-z;-x,-y,-z",
    "I m -3 m  : x+1/2,y+1/2,z+1/2; -x,-y,z; -x,y,-z; z,x,y; y,x,-z; -x,-y,-z",
    "I a -3 d  : x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4; "
    "-x,-y,-z",
};

// One text serves both kinds of failure, a number outside 1..230 and a symbol that matches no row.
// With its leading blank it has 49 characters, so it fits the 150 allowed for err_symtab_mess
// without being cut. Code that compares the message has to keep that blank.
constexpr std::string_view gen_failure = " Error in the symbol or number of the space group";

// One integer read in free format from the start of the symbol; a symbol
// whose first item is not an integer (or that holds only blanks) does not
// read.
bool read_integer(std::string_view s, int& value) {
  const std::size_t first = s.find_first_not_of(' ');
  // The npos test has to stand first, because s[first] may not be read for an empty or all-blank
  // symbol. In Fortran list-directed input a leading comma is a null value and a slash ends the
  // input; both succeed without storing anything, so they are turned away before the read.
  if (first == std::string_view::npos || s[first] == ',' || s[first] == '/') return false;
  // Every symbol in gen_rows starts with a letter, so a number and a symbol cannot be confused:
  // "14" reads as a number, while "P 21/c" does not and goes on to the symbol search in
  // get_generators.
  const fortran_io::io_result r = fortran_io::read_list(s, value);
  // The count is tested along with the status, so that a read that ends well but yields no value
  // is not taken for a number. The caller may use the value only after a true result.
  return r.ok() && r.count == 1;
}

// Columns 12 to 120 of a row, without trailing blanks.
std::string generators_of(const std::string& row) {
  // Index 11 is column 12, the blank after the colon, so row 1 gives " x,y,z" with the blank kept.
  // The size test covers an empty row, for which substr(11) would throw. Nothing is cut at column
  // 120: the slice runs to the end of the row, and the longest one, number 227, ends at column
  // 114. Rows 227 and 228 have a blank only after their first semicolon, so code that splits the
  // result has to split at ";" and treat the blank as optional.
  return row.size() > 11 ? std::string(trim_right(std::string_view(row).substr(11)))
                         : std::string();
}

}  // namespace

// The row's place in gen_rows is the space-group number, so rows may not be reordered, dropped or
// inserted. The array bound rejects a surplus row when compiling, but a missing row only leaves an
// empty one at the end and shifts the groups after the gap. The same happens when a comma is lost,
// since adjacent literals join; rows 227, 228 and 230 use that joining on purpose to span two
// source lines.
void set_it_gen() {
  // Each row is copied from the constant text into a string of its own, so whatever a caller wrote
  // into It_Gen_Table is gone after the next fill.
  for (int i = 0; i < num_space_groups; ++i) It_Gen_Table[i] = gen_rows[i];
}

// The symbol is tried as a number first and searched for in the table only when it does not read
// as one. Both ways do no more than set `row`, and the common end turns it into either the error
// state or the generators. `symbol` must not be a view into `generators` or err_symtab_mess,
// because both are cleared before the symbol is read.
void get_generators(std::string_view symbol, std::string& generators) {
  // The error state is reset first, so that after the call it tells about this call alone and a
  // success wipes out an earlier failure.
  err_symtab = false;
  err_symtab_mess.clear();
  // The table starts out empty, and both ways below read it, even the failing one for a number out
  // of range. Filling it here means that callers need not call set_it_gen first.
  set_it_gen();
  // An unknown or blank symbol writes nothing more to `generators`, so this clearing is what makes
  // its result empty instead of the text from an earlier call.
  generators.clear();
  int number = 0;
  // Zero means "no match yet". It also keeps the search loop running and selects the error branch
  // at the end, so a valid row has to be 1 or more.
  int row = 0;
  if (read_integer(symbol, number)) {
    // The range is tested before the number becomes an index: 1 and 230 pass and lead to elements
    // 0 and 229. With 0 or 231 `row` stays 0.
    if (number >= 1 && number <= num_space_groups) {
      row = number;
    } else {
      // This text is handed back together with the error, since `row` is still 0 and the error
      // branch below is taken too. For "231" the caller gets " x,y,z" with err_symtab set, so
      // success has to be judged by err_symtab and not by whether `generators` is empty.
      generators = generators_of(It_Gen_Table[0]);
    }
  } else {
    // Both sides at the length of the symbol: the row's ten characters cut
    // or padded to it, trailing blanks ignored.
    const std::string key(trim_right(string_utilities::u_case(symbol)));
    // Without this test an empty symbol would match row 1: the head would be resized to length 0
    // and would equal the empty key.
    if (!key.empty()) {
      // The first match wins, which matters because a short symbol matches every row that begins
      // with it. "P" finds row 1, and "P 3 M" finds row 156, "P 3 m 1". Reordering the rows would
      // change such answers.
      for (int n = 1; n <= num_space_groups && row == 0; ++n) {
        // Ten characters leave out the colon and the generators, so only the symbol field takes
        // part. The table is in mixed case, so it is raised to upper case like the key: "p 21/c"
        // becomes "P 21/C" and finds row 14.
        std::string head =
            string_utilities::u_case(std::string_view(It_Gen_Table[n - 1]).substr(0, 10));
        // The length is that of the symbol as passed, trailing blanks included, not that of the
        // trimmed key. "P 3 M" cuts row 156 to "P 3 M" and matches, whereas the same text padded
        // to ten characters is compared with the whole "P 3 M 1" and finds nothing. A symbol
        // longer than ten characters has the head padded with blanks instead.
        head.resize(symbol.size(), ' ');
        // The head is trimmed like the key because the cut can end in a blank: for "P 2 " row 3
        // gives "P 2 ", and both sides become "P 2". Blanks inside the symbol still count, so
        // "P21" does not find "P 21".
        if (trim_right(head) == key) row = n;
      }
    }
  }
  // Both failures meet here: a number outside the range, and a symbol that is blank or matches no
  // row.
  if (row == 0) {
    err_symtab = true;
    err_symtab_mess = gen_failure;
    // Going on with row 0 would index the table with -1.
    return;
  }
  // Here `row` lies in 1..230, from the range test or from the loop bounds. For "P 21/c" the
  // result is " -x,y+1/2,-z+1/2; -x,-y,-z".
  generators = generators_of(It_Gen_Table[row - 1]);
}

}  // namespace symmetry_tables
