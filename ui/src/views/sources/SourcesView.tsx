import { useEffect, useRef } from 'preact/hooks';
import { connectorSlugOf } from '../../services/readers';
import { SourceCatalog } from '../../model';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import type { SourcesViewProps } from './props';
import { LocalFoldersCard } from './LocalFoldersCard';
import { SignInModal } from './SignInModal';
import { SourceCard } from './SourceCard';
import { SourceToast } from './SourceToast';
import { useSources } from './useSources';
import { useTexts, type Texts } from '../../texts/texts';

// The text of the onboarding form's build button.
export function buildButtonText(connectedCount: number, T: Texts): string {
  if (connectedCount === 0) return T.t('sources.continue');
  return T.plural('sources.build', connectedCount);
}

export function SourcesView({ apiBase, tenantId, embedded, onStateChange, onContinue, onSkip }: SourcesViewProps) {
  const T = useTexts();
  const model = useSources({ apiBase, tenantId, onStateChange });
  const connectedCount = Object.values(model.states).filter((state) => state.connected).length;
  const pending = SourceCatalog.find((source) => source.id === model.pendingSignIn);

  // When the sign-in modal closes, focus goes back to its source's card: to
  // Connect after a cancel, to the first connected action after a completion.
  const signInShownRef = useRef<string | null>(null);
  useEffect(() => {
    const closed = signInShownRef.current;
    signInShownRef.current = model.pendingSignIn;
    if (closed !== null && model.pendingSignIn === null) {
      document.querySelector<HTMLElement>(`[data-source="${closed}"] button`)?.focus();
    }
  }, [model.pendingSignIn]);

  return (
    // In the app the region is named as the sidebar names the view, like the others.
    <section
      {...(embedded ? { 'aria-label': T.t('nav.sources') } : { 'aria-labelledby': 'sources-title' })}
      style={{ minHeight: '100%', padding: '36px 32px 48px' }}
    >
      <div style={{ width: '100%', maxWidth: 780, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: 24 }}>
        <header style={{ animation: 'fadeUp .45s ease both' }}>
          <Eyebrow>{embedded ? T.t('nav.sources') : T.t('sources.step')}</Eyebrow>
          <h1
            id="sources-title"
            style={{
              fontSize: 27,
              fontWeight: 800,
              color: Palette.ink0,
              fontFamily: Palette.disp,
              letterSpacing: '-0.03em',
              lineHeight: 1.2,
              marginBottom: 9,
            }}
          >
            {embedded ? T.t('sources.titleEmbedded') : T.t('sources.title')}
          </h1>
          <p style={{ fontSize: 13.5, color: Palette.ink2, lineHeight: 1.7, maxWidth: 460 }}>
            {T.t('sources.intro')}
          </p>
        </header>
        <ul style={{ listStyle: 'none', display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(230px, 1fr))', gap: 12 }}>
          {SourceCatalog.map((source, position) =>
            source.id === 'local_folders' ? (
              <LocalFoldersCard
                key={source.id}
                source={source}
                position={position}
                folders={model.folders}
                failure={model.folderFailure}
                onChoose={() => void model.connect(source.id)}
                onRemove={(folder) => void model.removeFolder(folder)}
              />
            ) : (
              <SourceCard
                key={source.id}
                source={source}
                state={model.states[source.id]}
                position={position}
                syncing={model.syncing === source.id}
                syncable={connectorSlugOf(source.id) !== undefined}
                unasked={model.unasked[source.id]}
                onConnect={() => void model.connect(source.id)}
                onAskAgain={model.askAgain}
                onSync={() => void model.sync(source.id)}
                onDisconnect={() => void model.disconnect(source.id)}
              />
            ),
          )}
        </ul>
        {embedded ? (
          <footer style={{ display: 'flex', justifyContent: 'flex-end' }}>
            <PrimaryButton onClick={onContinue} style={{ padding: '11px 22px', fontSize: 13 }}>
              {T.t('sources.done')}
            </PrimaryButton>
          </footer>
        ) : (
          <footer
            style={{
              display: 'flex',
              justifyContent: 'space-between',
              alignItems: 'center',
              gap: 12,
              marginTop: 8,
              animation: 'fadeUp .45s ease .25s both',
            }}
          >
            <SecondaryButton onClick={onSkip} style={{ border: 'none', color: Palette.ink3 }}>
              {T.t('sources.skip')}
            </SecondaryButton>
            <PrimaryButton onClick={onContinue}>{buildButtonText(connectedCount, T)}</PrimaryButton>
          </footer>
        )}
      </div>
      {pending && <SignInModal source={pending} onCancel={model.cancelSignIn} />}
      <SourceToast toast={model.toast} />
    </section>
  );
}
