// The compiled network: the ladder program as the PC simulation runs it. The
// rungs of the grid, three levels of OR groups and two levels of AND terms,
// evaluated once per scan in the order OR1, AND1, OR2, AND2, OR3, and the coil
// maps that route each OR3 group to the coil functions it drives. The network
// lives only in memory; it is never saved nor sent to the device.
#pragma once

#include <array>
#include <cstdint>

namespace taleron {

// Every line adds at most one member, term and group per level.
inline constexpr int kNetworkCapacity = 250;
// A coil map entry that no OR3 group drives.
inline constexpr int16_t kNotDriven = 255;

template <std::size_t N>
using NetTable = std::array<int16_t, N>;
using CoilMap4 = NetTable<4>;
using CoilMap16 = NetTable<16>;
using CoilMap64 = NetTable<64>;

struct CompiledNetwork {
    // Rungs: first and last line of rung r.
    int16_t RungCount = 0;
    NetTable<kNetworkCapacity> RungStart{}, RungEnd{};

    // OR1: DevIds of column-1 contacts, group after group.
    NetTable<kNetworkCapacity> Or1Members{}, Or1Size{}, Or1Row{};
    int16_t Or1Count = 0;
    // AND1: term t = (OR1 group 2t, DevId of its column-2 element 2t+1).
    NetTable<kNetworkCapacity> And1Row{};
    NetTable<2 * kNetworkCapacity> And1Terms{};
    int16_t And1Count = 0;
    // OR2: AND1 term indices, group after group.
    NetTable<kNetworkCapacity> Or2Members{}, Or2Size{}, Or2Row{};
    int16_t Or2Count = 0;
    // AND2: term t = (OR2 group 2t, DevId of its column-3 element 2t+1).
    NetTable<kNetworkCapacity> And2Row{};
    NetTable<2 * kNetworkCapacity> And2Terms{};
    int16_t And2Count = 0;
    // OR3: AND2 term indices, group after group; the group values drive the coils.
    NetTable<kNetworkCapacity> Or3Members{}, Or3Size{}, Or3Row{};
    int16_t Or3Count = 0;

    // Coil maps, by element index: the OR3 group driving that coil function,
    // or 255. D coil, P pulse, S set, R reset; T trigger, C count, D direction.
    CoilMap4 QD, QP, QS, QR, UD, UP, US, UR, VD, VP, VS, VR, WD, WP, WS, WR;
    CoilMap64 MD, MP, MS, MR;
    CoilMap16 TT, RT, CC, RC, DC, XD, XR;

    CompiledNetwork() { ResetOutputMaps(); }

    // Every entry of the 27 coil maps to 255 (not driven).
    void ResetOutputMaps();
};

// Every coil map of the network to 255.
void ResetOutputMaps(CompiledNetwork& net);
void ResetOutputMaps();  // of Network()

}  // namespace taleron
