// DefaultProvider: chooses the next piece template. Its Selector works like the level
// selector, counting pieces instead of levels, and re-seeds at every level change: from the
// wall clock, or with KeepSameLevels from the level number (the LevelInfo of the level it sits
// in, when there is one), so that a level can show the same pieces every time.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/random.h"
#include "host/core/ref.h"
#include "level_content/piece_with_distance.h"
#include "level_content/scene_object_provider.h"
#include "level_content/special_piece.h"

namespace duorun {

class DefaultProvider : public SceneObjectProvider {
public:
    class Selector : public SceneObjectSelector, public std::enable_shared_from_this<Selector> {
    public:
        // Stores the provider, re-seeds and re-seeds again on every level-number change.
        void Initialize(SceneObjectProvider& provider) override;
        // The template of piece `pieceNumber`, which then advances by one.
        GameObject* Select() override;
        // The next Select answers piece 1 again (from the records while they hold it).
        void Reset() override { pieceNumber = 1; }
        // Clears the provider's records and seeds the selector's own sequence.
        void Init();

        std::int32_t PieceNumber() const { return pieceNumber; }

    private:
        DefaultProvider* Provider() const;

        Ref<DefaultProvider> provider_;
        Random::State randomState;
        // the candidates of one selection step, kept from step to step
        std::vector<PieceWithDistance> candidates_;
        std::int32_t pieceNumber = 1;
    };

    // Makes a new Selector and initialises it with this provider.
    void Initialize() override;

    const std::vector<Ref<GameObject>>& Pieces() const { return pieces; }
    const std::vector<SpecialPiece>& SpecialPieces() const { return specialPieces; }
    void SetPieces(std::vector<Ref<GameObject>> value) { pieces = std::move(value); }
    void SetSpecialPieces(std::vector<SpecialPiece> value) { specialPieces = std::move(value); }
    // (template identity, piece number at which it was last chosen), one entry per template
    std::vector<std::pair<std::uint64_t, std::int32_t>>& Occurrency() { return occurrency; }
    // Piece number k's template at index k - 1.
    std::vector<Ref<GameObject>>& Map() { return map; }

    // seed the selection with the level number, so that a level shows the same pieces
    bool KeepSameLevels = false;

    void Reflect(Fields& fields) override;

private:
    std::vector<Ref<GameObject>> pieces;
    std::vector<SpecialPiece> specialPieces;
    // template identity -> piece number at which it was last chosen: a flat map, as short as
    // the lists of pieces, kept with room for all of them
    std::vector<std::pair<std::uint64_t, std::int32_t>> occurrency;
    // the template chosen for each piece number, piece k at index k - 1 (the numbers run from
    // 1 to the count without a gap); room for kRecordsAhead pieces is made at every re-seed,
    // so that an endless run records its choices without allocating for hours of play
    static constexpr std::size_t kRecordsAhead = 4096;
    std::vector<Ref<GameObject>> map;
};

}  // namespace duorun
