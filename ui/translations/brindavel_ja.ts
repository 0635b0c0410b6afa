<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>ElementName</name>
    <message>
        <source>hydrogen</source>
        <translation>水素</translation>
    </message>
    <message>
        <source>helium</source>
        <translation>ヘリウム</translation>
    </message>
    <message>
        <source>lithium</source>
        <translation>リチウム</translation>
    </message>
    <message>
        <source>beryllium</source>
        <translation>ベリリウム</translation>
    </message>
    <message>
        <source>boron</source>
        <translation>ホウ素</translation>
    </message>
    <message>
        <source>carbon</source>
        <translation>炭素</translation>
    </message>
    <message>
        <source>nitrogen</source>
        <translation>窒素</translation>
    </message>
    <message>
        <source>oxygen</source>
        <translation>酸素</translation>
    </message>
    <message>
        <source>fluorine</source>
        <translation>フッ素</translation>
    </message>
    <message>
        <source>neon</source>
        <translation>ネオン</translation>
    </message>
    <message>
        <source>sodium</source>
        <translation>ナトリウム</translation>
    </message>
    <message>
        <source>magnesium</source>
        <translation>マグネシウム</translation>
    </message>
    <message>
        <source>aluminium</source>
        <translation>アルミニウム</translation>
    </message>
    <message>
        <source>silicon</source>
        <translation>ケイ素</translation>
    </message>
    <message>
        <source>phosphorus</source>
        <translation>リン</translation>
    </message>
    <message>
        <source>sulfur</source>
        <translation>硫黄</translation>
    </message>
    <message>
        <source>chlorine</source>
        <translation>塩素</translation>
    </message>
    <message>
        <source>argon</source>
        <translation>アルゴン</translation>
    </message>
    <message>
        <source>potassium</source>
        <translation>カリウム</translation>
    </message>
    <message>
        <source>calcium</source>
        <translation>カルシウム</translation>
    </message>
    <message>
        <source>scandium</source>
        <translation>スカンジウム</translation>
    </message>
    <message>
        <source>titanium</source>
        <translation>チタン</translation>
    </message>
    <message>
        <source>vanadium</source>
        <translation>バナジウム</translation>
    </message>
    <message>
        <source>chromium</source>
        <translation>クロム</translation>
    </message>
    <message>
        <source>manganese</source>
        <translation>マンガン</translation>
    </message>
    <message>
        <source>iron</source>
        <translation>鉄</translation>
    </message>
    <message>
        <source>cobalt</source>
        <translation>コバルト</translation>
    </message>
    <message>
        <source>nickel</source>
        <translation>ニッケル</translation>
    </message>
    <message>
        <source>copper</source>
        <translation>銅</translation>
    </message>
    <message>
        <source>zinc</source>
        <translation>亜鉛</translation>
    </message>
    <message>
        <source>gallium</source>
        <translation>ガリウム</translation>
    </message>
    <message>
        <source>germanium</source>
        <translation>ゲルマニウム</translation>
    </message>
    <message>
        <source>arsenic</source>
        <translation>ヒ素</translation>
    </message>
    <message>
        <source>selenium</source>
        <translation>セレン</translation>
    </message>
    <message>
        <source>bromine</source>
        <translation>臭素</translation>
    </message>
    <message>
        <source>krypton</source>
        <translation>クリプトン</translation>
    </message>
    <message>
        <source>rubidium</source>
        <translation>ルビジウム</translation>
    </message>
    <message>
        <source>strontium</source>
        <translation>ストロンチウム</translation>
    </message>
    <message>
        <source>yttrium</source>
        <translation>イットリウム</translation>
    </message>
    <message>
        <source>zirconium</source>
        <translation>ジルコニウム</translation>
    </message>
    <message>
        <source>niobium</source>
        <translation>ニオブ</translation>
    </message>
    <message>
        <source>molybdenum</source>
        <translation>モリブデン</translation>
    </message>
    <message>
        <source>technetium</source>
        <translation>テクネチウム</translation>
    </message>
    <message>
        <source>ruthenium</source>
        <translation>ルテニウム</translation>
    </message>
    <message>
        <source>rhodium</source>
        <translation>ロジウム</translation>
    </message>
    <message>
        <source>palladium</source>
        <translation>パラジウム</translation>
    </message>
    <message>
        <source>silver</source>
        <translation>銀</translation>
    </message>
    <message>
        <source>cadmium</source>
        <translation>カドミウム</translation>
    </message>
    <message>
        <source>indium</source>
        <translation>インジウム</translation>
    </message>
    <message>
        <source>tin</source>
        <translation>スズ</translation>
    </message>
    <message>
        <source>antimony</source>
        <translation>アンチモン</translation>
    </message>
    <message>
        <source>tellurium</source>
        <translation>テルル</translation>
    </message>
    <message>
        <source>iodine</source>
        <translation>ヨウ素</translation>
    </message>
    <message>
        <source>xenon</source>
        <translation>キセノン</translation>
    </message>
    <message>
        <source>caesium</source>
        <translation>セシウム</translation>
    </message>
    <message>
        <source>barium</source>
        <translation>バリウム</translation>
    </message>
    <message>
        <source>lanthanum</source>
        <translation>ランタン</translation>
    </message>
    <message>
        <source>cerium</source>
        <translation>セリウム</translation>
    </message>
    <message>
        <source>praseodymium</source>
        <translation>プラセオジム</translation>
    </message>
    <message>
        <source>neodymium</source>
        <translation>ネオジム</translation>
    </message>
    <message>
        <source>promethium</source>
        <translation>プロメチウム</translation>
    </message>
    <message>
        <source>samarium</source>
        <translation>サマリウム</translation>
    </message>
    <message>
        <source>europium</source>
        <translation>ユウロピウム</translation>
    </message>
    <message>
        <source>gadolinium</source>
        <translation>ガドリニウム</translation>
    </message>
    <message>
        <source>terbium</source>
        <translation>テルビウム</translation>
    </message>
    <message>
        <source>dysprosium</source>
        <translation>ジスプロシウム</translation>
    </message>
    <message>
        <source>holmium</source>
        <translation>ホルミウム</translation>
    </message>
    <message>
        <source>erbium</source>
        <translation>エルビウム</translation>
    </message>
    <message>
        <source>thulium</source>
        <translation>ツリウム</translation>
    </message>
    <message>
        <source>ytterbium</source>
        <translation>イッテルビウム</translation>
    </message>
    <message>
        <source>lutetium</source>
        <translation>ルテチウム</translation>
    </message>
    <message>
        <source>hafnium</source>
        <translation>ハフニウム</translation>
    </message>
    <message>
        <source>tantalum</source>
        <translation>タンタル</translation>
    </message>
    <message>
        <source>tungsten</source>
        <translation>タングステン</translation>
    </message>
    <message>
        <source>rhenium</source>
        <translation>レニウム</translation>
    </message>
    <message>
        <source>osmium</source>
        <translation>オスミウム</translation>
    </message>
    <message>
        <source>iridium</source>
        <translation>イリジウム</translation>
    </message>
    <message>
        <source>platinum</source>
        <translation>白金</translation>
    </message>
    <message>
        <source>gold</source>
        <translation>金</translation>
    </message>
    <message>
        <source>mercury</source>
        <translation>水銀</translation>
    </message>
    <message>
        <source>thallium</source>
        <translation>タリウム</translation>
    </message>
    <message>
        <source>lead</source>
        <translation>鉛</translation>
    </message>
    <message>
        <source>bismuth</source>
        <translation>ビスマス</translation>
    </message>
    <message>
        <source>polonium</source>
        <translation>ポロニウム</translation>
    </message>
    <message>
        <source>astatine</source>
        <translation>アスタチン</translation>
    </message>
    <message>
        <source>radon</source>
        <translation>ラドン</translation>
    </message>
    <message>
        <source>francium</source>
        <translation>フランシウム</translation>
    </message>
    <message>
        <source>radium</source>
        <translation>ラジウム</translation>
    </message>
    <message>
        <source>actinium</source>
        <translation>アクチニウム</translation>
    </message>
    <message>
        <source>thorium</source>
        <translation>トリウム</translation>
    </message>
    <message>
        <source>protactinium</source>
        <translation>プロトアクチニウム</translation>
    </message>
    <message>
        <source>uranium</source>
        <translation>ウラン</translation>
    </message>
</context>
<context>
    <name>WindowsMenu</name>
    <message>
        <source>Line finder</source>
        <translation>ライン検索</translation>
    </message>
    <message>
        <source>All lines and edges of this element</source>
        <translation>この元素の全ラインと吸収端</translation>
    </message>
    <message>
        <source>Periodic table: overlaps and spectrum</source>
        <translation>周期表: 重なりとスペクトル</translation>
    </message>
    <message>
        <source>Measured spectrum…</source>
        <translation>測定スペクトル…</translation>
    </message>
    <message>
        <source>Absorption and edges</source>
        <translation>吸収と吸収端</translation>
    </message>
    <message>
        <source>Copy the element as a table</source>
        <translation>元素を表としてコピー</translation>
    </message>
    <message>
        <source>End the program</source>
        <translation>プログラムを終了</translation>
    </message>
</context>
<context>
    <name>brindavel::AbsorptionWindow</name>
    <message>
        <source>Absorption and edges</source>
        <translation>吸収と吸収端</translation>
    </message>
    <message>
        <source>An element (Fe), a formula (SiO2, Ca3(PO4)2) or one of xraylib&apos;s NIST compounds by name (Water, Liquid)</source>
        <translation>元素 (Fe)、化学式 (SiO2, Ca3(PO4)2)、または xraylib の NIST 化合物名 (Water, Liquid)</translation>
    </message>
    <message>
        <source>Photon energy, keV</source>
        <translation>光子エネルギー (keV)</translation>
    </message>
    <message>
        <source>g/cm³; empty: the library&apos;s, for an element or a compound</source>
        <translation>g/cm³。空欄: 元素・化合物ならライブラリの値</translation>
    </message>
    <message>
        <source>µm; empty: no transmission shown</source>
        <translation>µm。空欄: 透過率を表示しない</translation>
    </message>
    <message>
        <source>The edges of H–U nearest this energy (keV)</source>
        <translation>このエネルギー (keV) に最も近い H–U の吸収端</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>K and L edges, nearest first</source>
        <translation>K・L 吸収端 (近い順)</translation>
    </message>
    <message>
        <source>Absorption edges nearest the energy</source>
        <translation>エネルギーに近い吸収端</translation>
    </message>
    <message>
        <source>The element whose Kβ is to be taken out</source>
        <translation>Kβ を除きたい元素</translation>
    </message>
    <message>
        <source>&amp;Absorber</source>
        <translation>吸収体(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Energy (keV)</source>
        <translation>エネルギー (keV)(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Density (g/cm³)</source>
        <translation>密度 (g/cm³)(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Thickness (µm)</source>
        <translation>厚さ (µm)(&amp;T)</translation>
    </message>
    <message>
        <source>Edge finder</source>
        <translation>吸収端の検索</translation>
    </message>
    <message>
        <source>Nea&amp;r (keV)</source>
        <translation>近傍 (keV)(&amp;N)</translation>
    </message>
    <message>
        <source>Kβ filter</source>
        <translation>Kβ フィルター</translation>
    </message>
    <message>
        <source>&amp;For</source>
        <translation>対象元素(&amp;F)</translation>
    </message>
    <message>
        <source>Edge finder: a number of keV above 0</source>
        <translation>吸収端の検索: 0 より大きい keV の数値を入力してください</translation>
    </message>
    <message>
        <source>Kβ filter: an element symbol (Cu, Mo)</source>
        <translation>Kβ フィルター: 元素記号を入力してください (Cu, Mo)</translation>
    </message>
    <message>
        <source>No absorber</source>
        <translation>吸収体なし</translation>
    </message>
    <message>
        <source>Absorber: </source>
        <translation>吸収体: </translation>
    </message>
    <message>
        <source>Energy: a number of keV above 0</source>
        <translation>エネルギー: 0 より大きい keV の数値を入力してください</translation>
    </message>
    <message>
        <source>needed</source>
        <translation>要入力</translation>
    </message>
    <message>
        <source>library</source>
        <translation>ライブラリ値</translation>
    </message>
    <message>
        <source>given</source>
        <translation>入力値</translation>
    </message>
    <message>
        <source>Density: a number of g/cm³ above 0, or empty</source>
        <translation>密度: 0 より大きい g/cm³ の数値、または空欄</translation>
    </message>
    <message>
        <source>Thickness: a number of µm above 0, or empty</source>
        <translation>厚さ: 0 より大きい µm の数値、または空欄</translation>
    </message>
    <message>
        <source>The data library has no μ/ρ at %1 keV</source>
        <translation>データライブラリに %1 keV の μ/ρ がありません</translation>
    </message>
    <message>
        <source>%1 at %2 keV:  μ/ρ %3 cm²/g  (photoelectric %4 cm²/g)</source>
        <translation>%1、%2 keV:  質量吸収係数 μ/ρ %3 cm²/g  (光電吸収 %4 cm²/g)</translation>
    </message>
    <message>
        <source>ρ %1 g/cm³ (%2):  μ %3 /cm,  absorption length (1/e) %4 µm</source>
        <translation>ρ %1 g/cm³ (%2):  μ %3 /cm,  吸収長 (1/e) %4 µm</translation>
    </message>
    <message>
        <source>,  %1 µm pass %2 %</source>
        <translation>,  %1 µm の透過率 %2 %</translation>
    </message>
    <message>
        <source>A formula&apos;s density is not known: type one for the absorption length and the transmission</source>
        <translation>化学式の密度は不明です: 吸収長と透過率には密度を入力してください</translation>
    </message>
    <message>
        <source>By mass: </source>
        <translation>質量分率: </translation>
    </message>
    <message>
        <source>Thickness: needs a density for a formula</source>
        <translation>厚さ: 化学式には密度の入力が必要です</translation>
    </message>
    <message>
        <source>: %1 µm passes %2 % of Kα, %3 % of Kβ</source>
        <translation>: %1 µm で Kα 透過率 %2 %、Kβ 透過率 %3 %</translation>
    </message>
    <message>
        <source>Z−1 rule</source>
        <translation>Z−1 則</translation>
    </message>
    <message>
        <source>no element&apos;s K edge lies between Kα1 and Kβ1</source>
        <translation>Kα1 と Kβ1 の間に K 吸収端をもつ元素はない</translation>
    </message>
    <message>
        <source>Zr (Z−2) by convention; Nb (Z−1) serves too</source>
        <translation>慣例で Zr (Z−2)。Nb (Z−1) も使える</translation>
    </message>
</context>
<context>
    <name>brindavel::AllLinesWindow</name>
    <message>
        <source>Family</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相対強度</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>出典</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Fluorescence yield</source>
        <translation>蛍光収率</translation>
    </message>
    <message>
        <source>Jump ratio</source>
        <translation>吸収端ジャンプ比</translation>
    </message>
    <message>
        <source>All lines and edges</source>
        <translation>全ラインと吸収端</translation>
    </message>
    <message>
        <source>Pick an element in the data window</source>
        <translation>データウィンドウで元素を選んでください</translation>
    </message>
    <message>
        <source>Per cent of the family&apos;s reference line (Kα1, Lα1, Mα1 = 100); --- where the source has no rate</source>
        <translation>系列の基準ライン (Kα1, Lα1, Mα1 = 100) に対する %。--- はデータなし</translation>
    </message>
    <message>
        <source>element file: as the data window shows it; library: xraylib %1</source>
        <translation>元素ファイル: データウィンドウの表示どおり。ライブラリ: xraylib %1</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>All lines and edges: %1</source>
        <translation>全ラインと吸収端: %1</translation>
    </message>
    <message>
        <source>%1 lines (%2 from the element file), %3 edges · Ctrl+C copies both tables</source>
        <translation>ライン %1 本 (元素ファイルから %2 本)、吸収端 %3 個 · Ctrl+C で両方の表をコピー</translation>
    </message>
    <message>
        <source>; bundled </source>
        <translation>。同梱: </translation>
    </message>
    <message>
        <source>Source: %1 for the lines from the element file; %2 for the others and the edges</source>
        <translation>出典: 元素ファイルのラインは %1、その他のラインと吸収端は %2</translation>
    </message>
    <message>
        <source>approximate: edge energy</source>
        <translation>近似: 吸収端エネルギー</translation>
    </message>
    <message>
        <source>estimated relative</source>
        <translation>相対値は推定</translation>
    </message>
    <message>
        <source>doubtful yield: the model takes the smooth trend</source>
        <translation>収率に疑義: モデルは滑らかな傾向を使う</translation>
    </message>
    <message>
        <source>element file</source>
        <translation>元素ファイル</translation>
    </message>
    <message>
        <source>library</source>
        <translation>ライブラリ</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>brindavel::AttenuationPlot</name>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>Mass attenuation coefficient against photon energy</source>
        <translation>質量減弱係数と光子エネルギー</translation>
    </message>
</context>
<context>
    <name>brindavel::EmissionPlot</name>
    <message>
        <source>Simulated spectrum</source>
        <translation>シミュレーションスペクトル</translation>
    </message>
    <message>
        <source>Intensity (cm²/g per keV)</source>
        <translation>強度 (cm²/g/keV)</translation>
    </message>
    <message>
        <source>+%1 more</source>
        <translation>ほか %1 本</translation>
    </message>
    <message>
        <source>%1 keV · total %2</source>
        <translation>%1 keV · 合計 %2</translation>
    </message>
    <message>
        <source>No elements picked</source>
        <translation>元素が選ばれていません</translation>
    </message>
    <message>
        <source>%1 of %2, %3 to %4 keV</source>
        <translation>%2 の%1、%3 ～ %4 keV</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>スペクトル</translation>
    </message>
    <message>
        <source>Measured spectra</source>
        <translation>測定スペクトル</translation>
    </message>
    <message>
        <source>Pick elements in the periodic table (Ctrl+T in the data window)</source>
        <translation>周期表で元素を選んでください (データウィンドウで Ctrl+T)</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>, log scale</source>
        <translation>、対数目盛</translation>
    </message>
    <message>
        <source>total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>ε efficiency</source>
        <translation>ε 検出効率</translation>
    </message>
    <message>
        <source>+%1 more lines: zoom in to name them</source>
        <translation>ほか %1 本: 拡大すると名前を表示</translation>
    </message>
    <message>
        <source>+%1 lines unnamed</source>
        <translation>ほか %1 本は名前なし</translation>
    </message>
    <message>
        <source>Not named for want of room: %1</source>
        <translation>場所がなく名前を表示していないもの: %1</translation>
    </message>
</context>
<context>
    <name>brindavel::EmissionWindow</name>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>E (keV)</translation>
    </message>
    <message>
        <source>b in a (%)</source>
        <translation>a 中の b (%)</translation>
    </message>
    <message>
        <source>a in b (%)</source>
        <translation>b 中の a (%)</translation>
    </message>
    <message>
        <source>ideal (absorbs all)</source>
        <translation>理想 (全吸収)</translation>
    </message>
    <message>
        <source>Si(Li): Si 3 mm, 20 nm Au, 0.1 µm dead Si</source>
        <translation>Si(Li): Si 3 mm、Au 20 nm、不感層 Si 0.1 µm</translation>
    </message>
    <message>
        <source>Overlaps and spectrum</source>
        <translation>重なりとスペクトル</translation>
    </message>
    <message>
        <source>Periodic &amp;table</source>
        <translation>周期表(&amp;T)</translation>
    </message>
    <message>
        <source>One weight per element, in the set&apos;s order (default 1)</source>
        <translation>元素ごとの重み、選択元素の順 (既定値 1)</translation>
    </message>
    <message>
        <source>Excitation source</source>
        <translation>励起源</translation>
    </message>
    <message>
        <source>photon</source>
        <translation>X 線</translation>
    </message>
    <message>
        <source>electron</source>
        <translation>電子線</translation>
    </message>
    <message>
        <source>Photons (XRF): a thin sample, CS_FluorLine_Kissel_Cascade; electrons (SEM, EPMA): a bulk sample of the weights as mass fractions, Bote–Salvat cross-sections and XPP</source>
        <translation>X 線 (XRF): 薄膜試料、CS_FluorLine_Kissel_Cascade。電子線 (SEM, EPMA): 重みを質量分率とするバルク試料、Bote–Salvat 断面積と XPP</translation>
    </message>
    <message>
        <source>Take-off angle, degrees: the detector&apos;s axis to the sample&apos;s surface (electrons)</source>
        <translation>取り出し角 (度): 検出器の軸と試料表面のなす角 (電子線)</translation>
    </message>
    <message>
        <source>Detector material</source>
        <translation>検出器の材質</translation>
    </message>
    <message>
        <source>%1: ε %2 eV, F %3</source>
        <translation>%1: ε %2 eV, F %3</translation>
    </message>
    <message>
        <source>FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV))
</source>
        <translation>FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV))
</translation>
    </message>
    <message>
        <source>Detector window</source>
        <translation>検出器の窓材</translation>
    </message>
    <message>
        <source>user table…</source>
        <translation>ユーザー表…</translation>
    </message>
    <message>
        <source>The detector&apos;s window: its transmission is part of each line&apos;s detected intensity (μ from xraylib)</source>
        <translation>検出器の窓材: その透過率を各ラインの検出強度に含める (μ は xraylib)</translation>
    </message>
    <message>
        <source>Detector crystal</source>
        <translation>検出器の結晶</translation>
    </message>
    <message>
        <source>ε = T_window · Π exp(−μρt) of the front layers · (1 − exp(−μρt) of the crystal)</source>
        <translation>ε = T_窓 · Π 前面層の exp(−μρt) · (1 − 結晶の exp(−μρt))</translation>
    </message>
    <message>
        <source>FWHM at Mn Kα (5.899 keV), eV</source>
        <translation>Mn Kα (5.899 keV) での半値幅 FWHM、eV</translation>
    </message>
    <message>
        <source>Excitation energy E0, keV: a line counts only if the edge of its initial level lies below it</source>
        <translation>励起エネルギー E0 (keV): 始状態の吸収端がこれより低いラインだけを数える</translation>
    </message>
    <message>
        <source>T&amp;hick</source>
        <translation>厚い試料(&amp;H)</translation>
    </message>
    <message>
        <source>Photons: a bulk sample of the weights as mass fractions, absorbing the beam (45° in) and each line on its way to the detector (at the take-off angle)</source>
        <translation>X 線: 重みを質量分率とするバルク試料。入射線 (45°) と検出器へ向かう各ライン (取り出し角) の吸収を含める</translation>
    </message>
    <message>
        <source>Scatt&amp;er</source>
        <translation>散乱(&amp;E)</translation>
    </message>
    <message>
        <source>Photons: the source line scattered back, Rayleigh at E0 and Compton at the angle 180° − 45° − take-off (xraylib DCS_Rayl, DCS_Compt)</source>
        <translation>X 線: 線源ラインの散乱。E0 のレイリー散乱と、角度 180° − 45° − 取り出し角のコンプトン散乱 (xraylib DCS_Rayl, DCS_Compt)</translation>
    </message>
    <message>
        <source>Co&amp;ntinuum</source>
        <translation>連続 X 線(&amp;N)</translation>
    </message>
    <message>
        <source>Electrons: the continuum of %1 et al. (%2) under the lines, ending at E0</source>
        <translation>電子線: %1 ら (%2) の連続 X 線 (制動放射) をラインの下に、E0 まで</translation>
    </message>
    <message>
        <source>Lines of a lower relative (within the family, Kα1, Lα1, Mα1 = 100) are left out of the overlap check</source>
        <translation>これより相対強度 (系列内、Kα1, Lα1, Mα1 = 100) の低いラインは重なりの判定から除く</translation>
    </message>
    <message>
        <source>Spectrum from, keV</source>
        <translation>スペクトルの始点 (keV)</translation>
    </message>
    <message>
        <source>Spectrum to, keV</source>
        <translation>スペクトルの終点 (keV)</translation>
    </message>
    <message>
        <source>Channel width, keV</source>
        <translation>チャンネル幅 (keV)</translation>
    </message>
    <message>
        <source>E&amp;scape peaks</source>
        <translation>エスケープピーク(&amp;S)</translation>
    </message>
    <message>
        <source>S&amp;um peaks</source>
        <translation>サムピーク(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Log scale</source>
        <translation>対数目盛(&amp;L)</translation>
    </message>
    <message>
        <source>Sa&amp;ve…</source>
        <translation>保存(&amp;V)…</translation>
    </message>
    <message>
        <source>Overlapping lines</source>
        <translation>重なるライン</translation>
    </message>
    <message>
        <source>; </source>
        <translation>。</translation>
    </message>
    <message>
        <source>Pairs of lines of two elements where either gives at least 1 % of the modelled counts within ±FWHM/2 of the other (weights × intensity at E0), the largest share first</source>
        <translation>二つの元素のラインの組で、一方が他方の ±FWHM/2 内の計算カウント (重み × E0 での強度) の 1 % 以上を占めるもの。割合の大きい順</translation>
    </message>
    <message>
        <source>Each element&apos;s strongest line where the other elements give less than 10 % of the counts within ±FWHM/2, that shows as a maximum or shoulder and holds at least 5 % of the element&apos;s strongest line at E0</source>
        <translation>各元素のラインのうち、±FWHM/2 内で他元素の寄与が 10 % 未満、極大または肩として現れ、E0 でその元素の最強ラインの 5 % 以上をもつ最も強いライン</translation>
    </message>
    <message>
        <source>Elements:</source>
        <translation>元素:</translation>
    </message>
    <message>
        <source>&amp;Weights</source>
        <translation>重み(&amp;W)</translation>
    </message>
    <message>
        <source>Sou&amp;rce</source>
        <translation>励起源(&amp;R)</translation>
    </message>
    <message>
        <source>T&amp;ake-off (°)</source>
        <translation>取り出し角 (°)(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Detector</source>
        <translation>検出器(&amp;D)</translation>
    </message>
    <message>
        <source>W&amp;indow</source>
        <translation>窓材(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Crystal</source>
        <translation>結晶(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;FWHM at Mn Kα (eV)</source>
        <translation>Mn Kα 半値幅 (eV)(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;0 (keV)</source>
        <translation>E0 (keV)(&amp;0)</translation>
    </message>
    <message>
        <source>&amp;Min. relative</source>
        <translation>最小相対強度(&amp;M)</translation>
    </message>
    <message>
        <source>Fr&amp;om (keV)</source>
        <translation>始点 (keV)(&amp;O)</translation>
    </message>
    <message>
        <source>To (&amp;keV)</source>
        <translation>終点 (keV)(&amp;K)</translation>
    </message>
    <message>
        <source>Ste&amp;p (keV)</source>
        <translation>ステップ (keV)(&amp;P)</translation>
    </message>
    <message>
        <source>none (pick them in the periodic table)</source>
        <translation>なし (周期表で選んでください)</translation>
    </message>
    <message>
        <source>Weights: %1</source>
        <translation>重み: %1</translation>
    </message>
    <message>
        <source>%1: “%2” is not a number</source>
        <translation>%1: 「%2」は数値ではありません</translation>
    </message>
    <message>
        <source>take-off</source>
        <translation>取り出し角</translation>
    </message>
    <message>
        <source>minimum relative</source>
        <translation>最小相対強度</translation>
    </message>
    <message>
        <source>from</source>
        <translation>始点</translation>
    </message>
    <message>
        <source>to</source>
        <translation>終点</translation>
    </message>
    <message>
        <source>step</source>
        <translation>ステップ</translation>
    </message>
    <message>
        <source>Not enough memory for %1 channels: a larger step or a narrower range</source>
        <translation>%1 チャンネル分のメモリーが足りません: ステップを大きくするか範囲を狭めてください</translation>
    </message>
    <message>
        <source>escape peaks</source>
        <translation>エスケープピーク</translation>
    </message>
    <message>
        <source>sum peaks</source>
        <translation>サムピーク</translation>
    </message>
    <message>
        <source>scattered source</source>
        <translation>散乱線</translation>
    </message>
    <message>
        <source>continuum</source>
        <translation>連続 X 線</translation>
    </message>
    <message>
        <source>Photons per e, sr, keV</source>
        <translation>光子数 / (電子 · sr · keV)</translation>
    </message>
    <message>
        <source>Intensity (cm²/g per keV)</source>
        <translation>強度 (cm²/g/keV)</translation>
    </message>
    <message>
        <source>ideal detector</source>
        <translation>理想検出器</translation>
    </message>
    <message>
        <source>detector efficiency of %1 window and %2 (ε dashed)</source>
        <translation>窓材 %1 と %2 の検出効率 (ε は破線)</translation>
    </message>
    <message>
        <source>%1 detector, FWHM %2 eV at Mn Kα</source>
        <translation>%1 検出器、Mn Kα での半値幅 FWHM %2 eV</translation>
    </message>
    <message>
        <source>, electron excitation, take-off %1°</source>
        <translation>、電子線励起、取り出し角 %1°</translation>
    </message>
    <message>
        <source>thick sample (beam at 45°, take-off %1°, absorption of beam and line)</source>
        <translation>厚い試料 (入射 45°、取り出し角 %1°、入射線とラインの吸収を含む)</translation>
    </message>
    <message>
        <source>thin sample</source>
        <translation>薄膜試料</translation>
    </message>
    <message>
        <source>Electron excitation at E0 = %1 keV, take-off %5°, a bulk sample of the weights as mass fractions, %3: each line&apos;s area is the weight × photons per electron and sr (Bote–Salvat ionisation, Coster–Kronig, ω and rate from xraylib, XPP generation and absorption)%4; lines with E0 below 1.5 × their edge are weak; %2.</source>
        <translation>電子線励起 E0 = %1 keV、取り出し角 %5°、重みを質量分率とするバルク試料、%3: 各ラインの面積は 重み × 電子 1 個・1 sr あたりの光子数 (Bote–Salvat 電離断面積、Coster–Kronig、ω と遷移確率は xraylib、XPP の発生と吸収)%4。E0 が吸収端の 1.5 倍未満のラインは弱い。%2。</translation>
    </message>
    <message>
        <source>Photon excitation at E0 = %1 keV, %5, %3: each line&apos;s area is the weight × CS_FluorLine_Kissel_Cascade (xraylib)%4; %2.</source>
        <translation>X 線励起 E0 = %1 keV、%5、%3: 各ラインの面積は 重み × CS_FluorLine_Kissel_Cascade (xraylib)%4。%2。</translation>
    </message>
    <message>
        <source> Scattered source: Rayleigh and Compton (xraylib).</source>
        <translation> 散乱線: レイリー散乱とコンプトン散乱 (xraylib)。</translation>
    </message>
    <message>
        <source> Continuum: %1 et al. (%2), XPP absorption.</source>
        <translation> 連続 X 線: %1 ら (%2)、XPP 吸収補正。</translation>
    </message>
    <message>
        <source> Escape peaks: %1 fractions.</source>
        <translation> エスケープピーク: %1 の割合。</translation>
    </message>
    <message>
        <source> Sum peaks: %1 % of the counts pile up.</source>
        <translation> サムピーク: カウントの %1 % がパイルアップ。</translation>
    </message>
    <message>
        <source>E0 %1 keV · %2 (5.8987 keV) · electron excitation, bulk sample, take-off %4°, %3; Bote–Salvat, XPP, xraylib %5</source>
        <translation>E0 %1 keV · %2 (5.8987 keV) · 電子線励起、バルク試料、取り出し角 %4°、%3。Bote–Salvat、XPP、xraylib %5</translation>
    </message>
    <message>
        <source>E0 %1 keV · %2 (5.8987 keV) · photon excitation, %4, %3; cross-sections from xraylib %5</source>
        <translation>E0 %1 keV · %2 (5.8987 keV) · X 線励起、%4、%3。断面積は xraylib %5</translation>
    </message>
    <message>
        <source>No elements: pick them in the periodic table (Ctrl+T)</source>
        <translation>元素なし: 周期表で選んでください (Ctrl+T)</translation>
    </message>
    <message>
        <source>%1 overlapping pairs · %2 channels</source>
        <translation>重なる組 %1 · %2 チャンネル</translation>
    </message>
    <message>
        <source>Window transmission: energy (keV) and transmission a line</source>
        <translation>窓材の透過率: 1 行にエネルギー (keV) と透過率</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>%1 を読み込めません</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source> (doubtful yield)</source>
        <translation> (蛍光収率不確か)</translation>
    </message>
    <message>
        <source>, doubtful yield</source>
        <translation>、蛍光収率不確か</translation>
    </message>
    <message>
        <source>%1 none (%2)</source>
        <translation>%1 なし (%2)</translation>
    </message>
    <message>
        <source>Free lines: </source>
        <translation>重なりのないライン: </translation>
    </message>
    <message>
        <source>%1 channels × %2 columns are too many to copy (at most %3 values): save the table as CSV instead</source>
        <translation>%1 チャンネル × %2 列はコピーするには多すぎます (最大 %3 値): 表を CSV で保存してください</translation>
    </message>
    <message>
        <source>Simulated spectrum</source>
        <translation>シミュレーションスペクトル</translation>
    </message>
    <message>
        <source>there is no spectrum to save</source>
        <translation>保存するスペクトルがありません</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>図を描けませんでした</translation>
    </message>
    <message>
        <source>Save the plot or its table</source>
        <translation>図または表を保存</translation>
    </message>
    <message>
        <source>SVG (*.svg);;PNG (*.png);;CSV table (*.csv);;EMSA/MAS spectrum, counts of 1 nA for 100 s into 0.01 sr (*.msa)</source>
        <translation>SVG (*.svg);;PNG (*.png);;CSV 表 (*.csv);;EMSA/MAS スペクトル、1 nA・100 秒・0.01 sr の計数 (*.msa)</translation>
    </message>
    <message>
        <source>an EMSA/MAS file holds counts, which need electron excitation: a photon beam&apos;s flux is not modelled</source>
        <translation>EMSA/MAS ファイルは計数を収めるため電子線励起が必要です（X 線ビームの強度はモデル化していません）</translation>
    </message>
    <message>
        <source>%1 was not saved: %2</source>
        <translation>%1 は保存されませんでした: %2</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <source>Wheel or +/−: zoom · drag: zoom to a range · right-drag, Shift+drag or arrows: pan · double-click or Home: show all</source>
        <translation>ホイールまたは +/−: 拡大縮小 · ドラッグ: 範囲を拡大 · 右ドラッグ、Shift+ドラッグまたは矢印キー: 移動 · ダブルクリックまたは Home: 全体表示</translation>
    </message>
    <message>
        <source>the range and step give fewer than two channels</source>
        <translation>この範囲とステップではチャンネルが 2 つ未満です</translation>
    </message>
    <message>
        <source>SDD: Si 0.45 mm, 10 nm Al, 30 nm dead Si</source>
        <translation>SDD: Si 0.45 mm、Al 10 nm、Si 不感層 30 nm</translation>
    </message>
    <message>
        <source>tube</source>
        <translation>X 線管</translation>
    </message>
    <message>
        <source>; tube: photons of an X-ray tube&apos;s spectrum at E0 kV (Ebel 1999, 2003)</source>
        <translation>。X 線管: 管電圧 E0 kV の X 線管スペクトルの光子 (Ebel 1999, 2003)</translation>
    </message>
    <message>
        <source>Photons/(s sr mA keV)</source>
        <translation>光子/(s sr mA keV)</translation>
    </message>
    <message>
        <source> Source: an X-ray tube at %1 kV, %2, its continuum and lines after Ebel (1999, 2003); each line summed over that spectrum, per s, sr and mA of the tube.</source>
        <translation> 励起源: %1 kV の X 線管 (%2)。連続 X 線と特性線は Ebel (1999, 2003) による。各ラインはそのスペクトル全体で積算し、X 線管の s、sr、mA あたり。</translation>
    </message>
    <message>
        <source>Computing…</source>
        <translation>計算中…</translation>
    </message>
    <message>
        <source>cm²/g/(s sr mA keV)</source>
        <translation>cm²/g/(s sr mA keV)</translation>
    </message>
</context>
<context>
    <name>brindavel::IdentificationPanel</name>
    <message>
        <source>the detector&apos;s own (internal fluorescence)</source>
        <translation>検出器自身の Si Kα (内部蛍光)</translation>
    </message>
    <message>
        <source>strobe</source>
        <translation>ストローブ</translation>
    </message>
    <message>
        <source>escape</source>
        <translation>エスケープ</translation>
    </message>
    <message>
        <source>sum</source>
        <translation>サム</translation>
    </message>
    <message>
        <source>zero-energy strobe</source>
        <translation>ゼロエネルギーストローブ</translation>
    </message>
    <message>
        <source>tube line, scattered (Rayleigh)</source>
        <translation>管球ライン、散乱 (レイリー)</translation>
    </message>
    <message>
        <source>tube line, scattered (Compton)</source>
        <translation>管球ライン、散乱 (コンプトン)</translation>
    </message>
    <message>
        <source>unexplained</source>
        <translation>未同定</translation>
    </message>
    <message>
        <source>with </source>
        <translation>重なり: </translation>
    </message>
    <message>
        <source>; with </source>
        <translation>、重なり: </translation>
    </message>
    <message>
        <source>A qualitative identification: which elements the peaks show, not how much of each.</source>
        <translation>定性分析: ピークがどの元素を示すかを同定します。含有量は求めません。</translation>
    </message>
    <message>
        <source> σ</source>
        <translation> σ</translation>
    </message>
    <message>
        <source>Peak threshold in standard deviations</source>
        <translation>ピーク検出しきい値 (標準偏差の倍数)</translation>
    </message>
    <message>
        <source>FWHM at Mn Kα in eV</source>
        <translation>Mn Kα での半値幅 FWHM (eV)</translation>
    </message>
    <message>
        <source>Excitation energy E0 in keV</source>
        <translation>励起エネルギー E0 (keV)</translation>
    </message>
    <message>
        <source>XRF tube anode</source>
        <translation>XRF 管球のターゲット</translation>
    </message>
    <message>
        <source>none (SEM), Rh, W…</source>
        <translation>なし (SEM)、Rh、W…</translation>
    </message>
    <message>
        <source>What excites the sample</source>
        <translation>試料の励起源</translation>
    </message>
    <message>
        <source>from the file</source>
        <translation>ファイルから</translation>
    </message>
    <message>
        <source>electrons (SEM)</source>
        <translation>電子線 (SEM)</translation>
    </message>
    <message>
        <source>photons (XRF)</source>
        <translation>X 線 (XRF)</translation>
    </message>
    <message>
        <source>From the file: electrons when it gives a beam kV and no tube is named, else photons</source>
        <translation>ファイルから: 加速電圧があり管球の記載がなければ電子線、それ以外は X 線</translation>
    </message>
    <message>
        <source>&amp;Pile-up sums</source>
        <translation>サムピーク(&amp;M)</translation>
    </message>
    <message>
        <source>T&amp;hreshold</source>
        <translation>しきい値(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;FWHM Mn (eV)</source>
        <translation>半値幅 Mn (eV)(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;0 (keV)</source>
        <translation>E0 (keV)(&amp;0)</translation>
    </message>
    <message>
        <source>T&amp;ube (XRF)</source>
        <translation>管球 (XRF)(&amp;U)</translation>
    </message>
    <message>
        <source>E&amp;xcitation</source>
        <translation>励起源(&amp;X)</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Lines seen</source>
        <translation>検出ライン</translation>
    </message>
    <message>
        <source>Should show, not seen</source>
        <translation>未検出</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Elements found</source>
        <translation>同定された元素</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>Assignment</source>
        <translation>帰属</translation>
    </message>
    <message>
        <source>Peaks; Enter opens the line finder at one</source>
        <translation>ピーク。Enter でそのピークのライン検索を開く</translation>
    </message>
    <message>
        <source>Click a peak to open the line finder at its energy</source>
        <translation>ピークをクリックするとそのエネルギーでライン検索を開く</translation>
    </message>
    <message>
        <source>Residual of the fit in standard deviations</source>
        <translation>フィットの残差 (標準偏差単位)</translation>
    </message>
    <message>
        <source>&amp;Apply the implied calibration</source>
        <translation>推定した較正を適用(&amp;A)</translation>
    </message>
    <message>
        <source>Send the elements to the &amp;set</source>
        <translation>選択元素に送る(&amp;N)</translation>
    </message>
    <message>
        <source>The periodic table&apos;s set, which the overlap check and the simulated spectrum use</source>
        <translation>周期表の選択元素。重なりの判定とシミュレーションスペクトルに使う</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number</source>
        <translation>「%1」は数値ではありません</translation>
    </message>
    <message>
        <source>no element %1 for the tube</source>
        <translation>管球の元素 %1 はありません</translation>
    </message>
    <message>
        <source>Open a spectrum to identify it.</source>
        <translation>スペクトルを開くと同定します。</translation>
    </message>
    <message>
        <source>in the fit&apos;s residual</source>
        <translation>フィットの残差に</translation>
    </message>
    <message>
        <source>, under </source>
        <translation>、重なり: </translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Calibration: the %1 lines named imply an offset %2 eV and a gain %3 ppm off the file&apos;s; their residual %4 eV rms, %5 eV on the implied one.</source>
        <translation>較正: 同定した %1 本のラインから、ファイルの較正に対しオフセット %2 eV、ゲイン %3 ppm のずれ。残差 %4 eV rms、推定較正では %5 eV。</translation>
    </message>
    <message>
        <source>Calibration: fewer than %1 clear lines above 1 keV, no check.</source>
        <translation>較正: 1 keV 以上の明瞭なラインが %1 本未満のため確認なし。</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1, %2 above %3 σ, %4 unexplained; the model&apos;s %5 (%6).</source>
        <translation>%1、%3 σ を超える%2 (未同定 %4)。モデルの励起源: %5 (%6)。</translation>
    </message>
    <message>
        <source>1 element</source>
        <translation>元素 1</translation>
    </message>
    <message>
        <source>%1 elements</source>
        <translation>元素 %1</translation>
    </message>
    <message>
        <source>1 peak</source>
        <translation>ピーク 1</translation>
    </message>
    <message>
        <source>%1 peaks</source>
        <translation>ピーク %1</translation>
    </message>
    <message>
        <source>electrons</source>
        <translation>電子線</translation>
    </message>
    <message>
        <source>photons</source>
        <translation>X 線</translation>
    </message>
    <message>
        <source>Model the ide&amp;ntified set</source>
        <translation>同定した元素のモデル(&amp;P)</translation>
    </message>
    <message>
        <source>The model of these elements in equal weights, laid over the spectrum and scaled onto it</source>
        <translation>これらの元素を等量としたモデルを、スペクトルに重ねて計数に合わせて表示します</translation>
    </message>
    <message>
        <source>Elements to try whatever their peaks</source>
        <translation>ピークによらず試す元素</translation>
    </message>
    <message>
        <source>Elements never to name</source>
        <translation>同定しない元素</translation>
    </message>
    <message>
        <source>Mn, Co</source>
        <translation>Mn, Co</translation>
    </message>
    <message>
        <source>Always try</source>
        <translation>想定元素</translation>
    </message>
    <message>
        <source>Leave out</source>
        <translation>除外元素</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of element symbols</source>
        <translation>「%1」は元素記号の並びではありません</translation>
    </message>
    <message>
        <source>Identifying…</source>
        <translation>同定中…</translation>
    </message>
</context>
<context>
    <name>brindavel::LineFinderWindow</name>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Atomic number, symbol and the element file; a pair&apos;s first element</source>
        <translation>原子番号、元素記号と元素ファイル。サムピークでは一つ目の元素</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Siegbahn name where one exists, else IUPAC; the tooltip has the IUPAC name</source>
        <translation>Siegbahn 表記 (なければ IUPAC 表記)。ツールチップに IUPAC 表記</translation>
    </message>
    <message>
        <source>Energy (keV)</source>
        <translation>エネルギー (keV)</translation>
    </message>
    <message>
        <source>Where the peak shows</source>
        <translation>ピークの現れるエネルギー</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相対強度</translation>
    </message>
    <message>
        <source>Relative emission probability within the family (Kα1, Lα1, Mα1 = 100); for an escape peak, per cent of the parent; --- where the source has none</source>
        <translation>系列内の相対放出確率 (Kα1, Lα1, Mα1 = 100)。エスケープピークでは親ピークに対する %。--- はデータなし</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>スコア</translation>
    </message>
    <message>
        <source>How well the line explains a peak here: relative × exp(−ΔE²/4σ²), the overlap of two Gaussians of the FWHM; rows come by it, the lines of one element and family together (click a heading to sort by it, Score again for this order)</source>
        <translation>このラインでピークを説明できる度合い: 相対強度 × exp(−ΔE²/4σ²)、半値幅 FWHM のガウス関数二つの重なり。行はこの順で、同じ元素・系列のラインはまとめて並ぶ (見出しのクリックでその列で並べ替え、スコアで元の順に戻る)</translation>
    </message>
    <message>
        <source>ΔE (eV)</source>
        <translation>ΔE (eV)</translation>
    </message>
    <message>
        <source>Peak energy less the energy typed</source>
        <translation>ピークのエネルギー − 入力したエネルギー</translation>
    </message>
    <message>
        <source>ΔE/FWHM</source>
        <translation>ΔE/FWHM</translation>
    </message>
    <message>
        <source>ΔE over the detector&apos;s FWHM at the peak</source>
        <translation>ΔE ÷ そのピークでの検出器の半値幅 FWHM</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分離</translation>
    </message>
    <message>
        <source>unresolved: |ΔE| is less than half the FWHM</source>
        <translation>未分離: |ΔE| が半値幅 FWHM の半分未満</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>line, escape peak or sum peak</source>
        <translation>ライン、エスケープピーク、サムピーク</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>出典</translation>
    </message>
    <message>
        <source>element file: as the data window shows it; library: xraylib %1</source>
        <translation>元素ファイル: データウィンドウの表示どおり。ライブラリ: xraylib %1</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>The element and family the row belongs to (&quot;Mo L&quot;); a click here folds the group into its first row (&quot;Mo L +3&quot;) or unfolds it</source>
        <translation>その行の元素と系列 (&quot;Mo L&quot;)。ここをクリックするとグループを先頭行に折りたたむ (&quot;Mo L +3&quot;) か、展開する</translation>
    </message>
    <message>
        <source>escape</source>
        <translation>エスケープ</translation>
    </message>
    <message>
        <source>sum</source>
        <translation>サム</translation>
    </message>
    <message>
        <source>line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>element file</source>
        <translation>元素ファイル</translation>
    </message>
    <message>
        <source>library</source>
        <translation>ライブラリ値</translation>
    </message>
    <message>
        <source>unresolved</source>
        <translation>未分離</translation>
    </message>
    <message>
        <source>library, ≈ edge</source>
        <translation>ライブラリ、≈ 吸収端</translation>
    </message>
    <message>
        <source>, estimated</source>
        <translation>、推定値</translation>
    </message>
    <message>
        <source>, doubtful yield</source>
        <translation>、蛍光収率不確か</translation>
    </message>
    <message>
        <source>Double-click or Enter: show %1 in the data window</source>
        <translation>ダブルクリックまたは Enter: %1 をデータウィンドウに表示</translation>
    </message>
    <message>
        <source>FWHM %1 eV at the peak</source>
        <translation>このピークでの半値幅 FWHM %1 eV</translation>
    </message>
    <message>
        <source>The library has no energy for this line; the edge energy stands in</source>
        <translation>ライブラリにこのラインのエネルギーがないため、吸収端エネルギーで代用</translation>
    </message>
    <message>
        <source>Line finder</source>
        <translation>ライン検索</translation>
    </message>
    <message>
        <source>The peak&apos;s energy; a point or a comma</source>
        <translation>ピークのエネルギー。小数点はピリオドでもコンマでも可</translation>
    </message>
    <message>
        <source>e.g. 6.40</source>
        <translation>例: 6.40</translation>
    </message>
    <message>
        <source>Peaks within the energy ± this much are shown; auto (or empty): half the detector&apos;s FWHM at the energy</source>
        <translation>エネルギー ± この幅のピークを表示。auto (または空欄): そのエネルギーでの検出器の半値幅 FWHM の半分</translation>
    </message>
    <message>
        <source>Lines weaker than this (per cent of Kα1, Lα1 or Mα1) are left out; 0 shows every line</source>
        <translation>これより弱いライン (Kα1, Lα1, Mα1 に対する %) は表示しない。0 ですべて表示</translation>
    </message>
    <message>
        <source>The detector&apos;s FWHM at Mn Kα (5.8987 keV)</source>
        <translation>Mn Kα (5.8987 keV) での検出器の半値幅 FWHM</translation>
    </message>
    <message>
        <source>Every pair of two lines of these elements, e.g. Fe O</source>
        <translation>これらの元素の二つのラインのすべての組み合わせ。例: Fe O</translation>
    </message>
    <message>
        <source>e.g. Fe O</source>
        <translation>例: Fe O</translation>
    </message>
    <message>
        <source>Detector material</source>
        <translation>検出器の材質</translation>
    </message>
    <message>
        <source>E&amp;scape peaks</source>
        <translation>エスケープピーク(&amp;S)</translation>
    </message>
    <message>
        <source>Parent less the detector&apos;s Kα and Kβ, for parents above its K edge; relative: per cent of the parent</source>
        <translation>親ピーク − 検出器元素の Kα・Kβ (親ピークが検出器の K 吸収端より上のとき)。相対強度: 親ピークに対する %</translation>
    </message>
    <message>
        <source>S&amp;um peaks</source>
        <translation>サムピーク(&amp;U)</translation>
    </message>
    <message>
        <source>Twice each line&apos;s energy (pile-up)</source>
        <translation>各ラインのエネルギーの 2 倍 (パイルアップ)</translation>
    </message>
    <message>
        <source>&amp;Energy (keV)</source>
        <translation>エネルギー (keV)(&amp;E)</translation>
    </message>
    <message>
        <source>Half-&amp;width (keV)</source>
        <translation>検索幅 ± (keV)(&amp;W)</translation>
    </message>
    <message>
        <source>Families</source>
        <translation>系列</translation>
    </message>
    <message>
        <source>Min. &amp;relative</source>
        <translation>最小相対強度(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Detector</source>
        <translation>検出器(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;FWHM at Mn Kα (eV)</source>
        <translation>Mn Kα 半値幅 (eV)(&amp;F)</translation>
    </message>
    <message>
        <source>Periodic &amp;table</source>
        <translation>周期表(&amp;T)</translation>
    </message>
    <message>
        <source>Pick a set of elements: their overlaps and spectrum</source>
        <translation>元素を選んで重なりとスペクトルを見る</translation>
    </message>
    <message>
        <source>Sum peaks &amp;of</source>
        <translation>サムピークの元素(&amp;O)</translation>
    </message>
    <message>
        <source>Lines near the energy</source>
        <translation>エネルギー付近のライン</translation>
    </message>
    <message>
        <source>Sources: the element files in %1; %5; %2 detector, FWHM %3 eV at Mn Kα; %4</source>
        <translation>出典: %1 の元素ファイル、%5。検出器 %2、Mn Kα での半値幅 FWHM %3 eV。%4</translation>
    </message>
    <message>
        <source>FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV)); %1: ε %2 eV, F %3</source>
        <translation>FWHM(E) = √(FWHM_Mn² + 2.3548² · ε · F · (E − 5.8987 keV))。%1: ε %2 eV, F %3</translation>
    </message>
    <message>
        <source>the folder %1 cannot be read (%2)</source>
        <translation>フォルダー %1 を読み込めません (%2)</translation>
    </message>
    <message>
        <source>%1 skipped: %2</source>
        <translation>%1 件読み飛ばし: %2</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… ほか %1 件</translation>
    </message>
    <message>
        <source>Type an energy in keV</source>
        <translation>エネルギーを keV で入力してください</translation>
    </message>
    <message>
        <source>“%1” keV is above %2 keV</source>
        <translation>「%1」keV は %2 keV を超えています</translation>
    </message>
    <message>
        <source>“%1” is not an energy in keV</source>
        <translation>「%1」は keV 単位のエネルギーではありません</translation>
    </message>
    <message>
        <source>“%1” is not a half-width in keV</source>
        <translation>「%1」は keV 単位の検索幅ではありません</translation>
    </message>
    <message>
        <source>“%1” is not a FWHM in eV (above 0, at most %2)</source>
        <translation>「%1」は eV 単位の半値幅 FWHM ではありません (0 より大きく %2 以下)</translation>
    </message>
    <message>
        <source>“%1” is not a relative probability (0 to %2)</source>
        <translation>「%1」は相対強度ではありません (0 ～ %2)</translation>
    </message>
    <message>
        <source>Nothing to search</source>
        <translation>検索対象がありません</translation>
    </message>
    <message>
        <source> (auto: half the FWHM, %1 eV)</source>
        <translation> (auto: 半値幅 FWHM %1 eV の半分)</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>該当なし</translation>
    </message>
    <message>
        <source>The nearest %1 of %2 matches</source>
        <translation>%2 件中、近い %1 件</translation>
    </message>
    <message>
        <source>%1 match</source>
        <translation>%1 件</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 件</translation>
    </message>
    <message>
        <source>%1 within %2</source>
        <translation>%2 の範囲に %1</translation>
    </message>
    <message>
        <source>%1 file read</source>
        <translation>%1 ファイル読み込み</translation>
    </message>
    <message>
        <source>%1 files read</source>
        <translation>%1 ファイル読み込み</translation>
    </message>
    <message>
        <source>%1 is not in the data window&apos;s list</source>
        <translation>%1 はデータウィンドウの一覧にありません</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Excitation the likely order ranks for</source>
        <translation>確からしさの順位付けに用いる励起</translation>
    </message>
    <message>
        <source>any (families alike)</source>
        <translation>指定なし (系列を同等に扱う)</translation>
    </message>
    <message>
        <source>photons</source>
        <translation>X 線</translation>
    </message>
    <message>
        <source>electrons</source>
        <translation>電子線</translation>
    </message>
    <message>
        <source>The score weighs each family by how strongly the excitation and the detector make its element&apos;s strongest line show (the line model of the overlaps and spectrum)</source>
        <translation>スコアは、励起と検出器によって各系列の元素の最強ラインがどれだけ強く現れるかで各系列を重み付けします (重なりとスペクトルのラインモデル)</translation>
    </message>
    <message>
        <source>Excitation energy E0 for the ranking, keV</source>
        <translation>順位付けに用いる励起エネルギー E0 (keV)</translation>
    </message>
    <message>
        <source>Ra&amp;nk for</source>
        <translation>順位付けの励起(&amp;N)</translation>
    </message>
    <message>
        <source>E&amp;0 (keV)</source>
        <translation>E0 (keV)(&amp;0)</translation>
    </message>
    <message>
        <source>E0: %1</source>
        <translation>E0: %1</translation>
    </message>
</context>
<context>
    <name>brindavel::PeriodicTableView</name>
    <message>
        <source>Periodic table</source>
        <translation>周期表</translation>
    </message>
    <message>
        <source>Arrow keys move, Space adds the element to the set or takes it out, Enter shows it in the data window</source>
        <translation>矢印キーで移動、Space で元素を選択・解除、Enter でデータウィンドウに表示</translation>
    </message>
    <message>
        <source>, in the set</source>
        <translation>、選択中</translation>
    </message>
    <message>
        <source>, no file in Data</source>
        <translation>、Data にファイルなし</translation>
    </message>
</context>
<context>
    <name>brindavel::PeriodicTableWindow</name>
    <message>
        <source>Periodic table</source>
        <translation>周期表</translation>
    </message>
    <message>
        <source>e.g. S Mo Pb</source>
        <translation>例: S Mo Pb</translation>
    </message>
    <message>
        <source>Element symbols separated by blanks or commas, then Enter</source>
        <translation>元素記号を空白またはコンマで区切って入力し、Enter</translation>
    </message>
    <message>
        <source>&amp;Elements</source>
        <translation>元素(&amp;E)</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>クリア(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Overlaps and spectrum</source>
        <translation>重なりとスペクトル(&amp;O)</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2): no element has a file</source>
        <translation>%1 を読み込めません (%2): どの元素にもファイルがありません</translation>
    </message>
    <message>
        <source>no file in %1 for %2</source>
        <translation>%1 に %2 のファイルがありません</translation>
    </message>
    <message>
        <source>Click an element to add it to the set; double-click shows it in the data window</source>
        <translation>元素をクリックで選択に追加、ダブルクリックでデータウィンドウに表示</translation>
    </message>
    <message>
        <source>Set: %1</source>
        <translation>選択元素: %1</translation>
    </message>
    <message>
        <source>%1 is not in the data window&apos;s list</source>
        <translation>%1 はデータウィンドウの一覧にありません</translation>
    </message>
    <message>
        <source>%1: none known</source>
        <translation>%1: 既知のラインなし</translation>
    </message>
    <message>
        <source>%1: %2 %3%4 keV</source>
        <translation>%1: %2 %3%4 keV</translation>
    </message>
</context>
<context>
    <name>brindavel::QuantifyPanel</name>
    <message>
        <source>blank k %1 off</source>
        <translation>ブランク k %1 を差し引き</translation>
    </message>
    <message>
        <source>Blan&amp;k correction</source>
        <translation>ブランク補正(&amp;Z)</translation>
    </message>
    <message>
        <source>Incomplete charge</source>
        <translation>不完全電荷収集</translation>
    </message>
    <message>
        <source>Incomplete-charge layer of the detector</source>
        <translation>検出器の不完全電荷収集層</translation>
    </message>
    <message>
        <source>Standardless: the depth below the crystal&apos;s front within which charge is lost (0.25 µm is a calibration of NIST&apos;s SDD)</source>
        <translation>標準試料なし: 結晶の入射面から電荷が失われる深さ (0.25 µm は NIST の SDD の校正値)</translation>
    </message>
    <message>
        <source>Take off the k the standards without an element show for it: the instrument&apos;s own signal (a chamber&apos;s Fe, the detector&apos;s Si)</source>
        <translation>その元素を含まない標準試料が示す k を差し引く: 装置自身の信号 (試料室の Fe、検出器の Si)</translation>
    </message>
    <message>
        <source>by stoichiometry</source>
        <translation>化学量論から</translation>
    </message>
    <message>
        <source>by difference</source>
        <translation>差し引きで</translation>
    </message>
    <message>
        <source>not detected, &lt; %1 %</source>
        <translation>検出されず、&lt; %1 %</translation>
    </message>
    <message>
        <source>detection limit %1 %</source>
        <translation>検出限界 %1 %</translation>
    </message>
    <message>
        <source>Against standards of the same session (drop them here), or the model&apos;s: Schamber&apos;s filter fit, k per unit dose, XPP.</source>
        <translation>同じセッションの標準試料 (ここにドロップ) またはモデルに対して: Schamber のフィルターフィット、単位ドーズあたりの k、XPP。</translation>
    </message>
    <message>
        <source>&amp;Browse standards…</source>
        <translation>標準試料を開く(&amp;B)…</translation>
    </message>
    <message>
        <source>&amp;Clear standards</source>
        <translation>標準試料をクリア(&amp;C)</translation>
    </message>
    <message>
        <source>Cop&amp;y as CSV</source>
        <translation>CSV でコピー(&amp;Y)</translation>
    </message>
    <message>
        <source>Standards and the elements each serves</source>
        <translation>標準試料と、それぞれが受け持つ元素</translation>
    </message>
    <message>
        <source>How oxygen is found</source>
        <translation>酸素の求め方</translation>
    </message>
    <message>
        <source>measured</source>
        <translation>測定</translation>
    </message>
    <message>
        <source>Which percentages</source>
        <translation>表示する百分率</translation>
    </message>
    <message>
        <source>normalised</source>
        <translation>規格化</translation>
    </message>
    <message>
        <source>oxides</source>
        <translation>酸化物</translation>
    </message>
    <message>
        <source>atomic</source>
        <translation>原子</translation>
    </message>
    <message>
        <source>Coat, material and nanometres</source>
        <translation>コート、材料とナノメートル</translation>
    </message>
    <message>
        <source>none, C:20</source>
        <translation>なし、C:20</translation>
    </message>
    <message>
        <source>Elements to quantify</source>
        <translation>定量する元素</translation>
    </message>
    <message>
        <source>the identified</source>
        <translation>同定された元素</translation>
    </message>
    <message>
        <source>&amp;Quantify standardless</source>
        <translation>標準なしで定量(&amp;Q)</translation>
    </message>
    <message>
        <source>Oxy&amp;gen</source>
        <translation>酸素(&amp;K)</translation>
    </message>
    <message>
        <source>Sho&amp;w</source>
        <translation>表示(&amp;W)</translation>
    </message>
    <message>
        <source>Coat</source>
        <translation>コート</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Quantification results</source>
        <translation>定量結果</translation>
    </message>
    <message>
        <source>Residual of the filter fit in standard deviations</source>
        <translation>フィルターフィットの残差 (標準偏差単位)</translation>
    </message>
    <message>
        <source>Open standards</source>
        <translation>標準試料を開く</translation>
    </message>
    <message>
        <source>Spectra (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;All files (*)</source>
        <translation>スペクトル (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>No spectrum.</source>
        <translation>スペクトルがありません。</translation>
    </message>
    <message>
        <source>Open the standards of the session, or quantify standardless.</source>
        <translation>同じセッションの標準試料を開くか、標準なしで定量してください。</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Oxide %</source>
        <translation>酸化物 %</translation>
    </message>
    <message>
        <source>Atomic %</source>
        <translation>原子 %</translation>
    </message>
    <message>
        <source>Normalised %</source>
        <translation>規格化 %</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準試料</translation>
    </message>
    <message>
        <source>k</source>
        <translation>k</translation>
    </message>
    <message>
        <source>σ k</source>
        <translation>σ k</translation>
    </message>
    <message>
        <source>Mass %</source>
        <translation>質量 %</translation>
    </message>
    <message>
        <source>σ %</source>
        <translation>σ %</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>%1: no composition in the file</source>
        <translation>%1: ファイルに組成がありません</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>did not converge: the last values</source>
        <translation>収束せず: 最後の値</translation>
    </message>
    <message>
        <source>; the model&apos;s scale implies a solid angle of %1 msr</source>
        <translation>。モデルのスケールから立体角 %1 msr</translation>
    </message>
    <message numerus="yes">
        <source>analytical total; %n iterations</source>
        <translation>
            <numerusform>分析合計、%n 回の反復</numerusform>
        </translation>
    </message>
    <message>
        <source>analytical total; 1 iteration</source>
        <translation>分析合計、1 回の反復</translation>
    </message>
    <message>
        <source>%1: refused: %2</source>
        <translation>%1: 読めません: %2</translation>
    </message>
    <message>
        <source>C is identified and no coat is given or stated: if it is the coat&apos;s, give the coat; to quantify it, name the elements with C among them.</source>
        <translation>C が同定されましたが、コートの指定も記載もありません。コートのものならコートを入力し、定量するなら C を含めて元素を指定してください。</translation>
    </message>
    <message>
        <source>No standard holds %1: open one that does, leave %1 out of the elements, give the coat if it is the coat&apos;s, or quantify standardless.</source>
        <translation>%1 を含む標準試料がありません。含むものを開くか、元素から %1 を外すか、コートのものならコートを入力するか、標準試料なしで定量してください。</translation>
    </message>
</context>
<context>
    <name>brindavel::ResidualStrip</name>
    <message>
        <source>residual, ±%1 σ</source>
        <translation>残差、±%1 σ</translation>
    </message>
</context>
<context>
    <name>brindavel::SpectrumWindow</name>
    <message>
        <source>Ctrl+O or drop files to open · wheel or +/−: zoom · drag: zoom to a range · right-drag or Shift+drag: pan · double-click or Home: the view opened on</source>
        <translation>Ctrl+O またはファイルのドロップで開く · ホイールまたは +/−: 拡大縮小 · ドラッグ: 範囲を拡大 · 右ドラッグまたは Shift+ドラッグ: 移動 · ダブルクリックまたは Home: 開いたときの表示</translation>
    </message>
    <message>
        <source>%1 %2 edge</source>
        <translation>%1 %2 吸収端</translation>
    </message>
    <message>
        <source>Measured spectrum</source>
        <translation>測定スペクトル</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>開く(&amp;O)…</translation>
    </message>
    <message>
        <source>EMSA/MAS (.msa), Bruker (.spx), Amptek (.mca) or two columns of energy and counts (Ctrl+O)</source>
        <translation>EMSA/MAS (.msa)、Bruker (.spx)、Amptek (.mca)、またはエネルギーとカウントの 2 列 (Ctrl+O)</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>削除(&amp;R)</translation>
    </message>
    <message>
        <source>Periodic &amp;table</source>
        <translation>周期表(&amp;T)</translation>
    </message>
    <message>
        <source>Pick the elements whose lines are marked</source>
        <translation>ラインを表示する元素を選ぶ</translation>
    </message>
    <message>
        <source>&amp;Log scale</source>
        <translation>対数目盛(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Escapes and sums</source>
        <translation>エスケープとサム(&amp;E)</translation>
    </message>
    <message>
        <source>Si escape peaks (dashed) and pile-up sums (dotted) of the marked elements&apos; lines</source>
        <translation>表示元素のラインの Si エスケープピーク (破線) とサムピーク (点線)</translation>
    </message>
    <message>
        <source>&amp;Identified peaks</source>
        <translation>同定したピーク(&amp;I)</translation>
    </message>
    <message>
        <source>Every peak found, named as the identification assigns it; unexplained ones in red</source>
        <translation>検出したすべてのピークに同定結果の帰属を表示。未同定は赤</translation>
    </message>
    <message>
        <source>E&amp;dges</source>
        <translation>吸収端(&amp;D)</translation>
    </message>
    <message>
        <source>The absorption edge of each marked family (dash-dotted)</source>
        <translation>表示した各系列の吸収端 (一点鎖線)</translation>
    </message>
    <message>
        <source>Per li&amp;ve second</source>
        <translation>ライブタイム 1 秒あたり(&amp;S)</translation>
    </message>
    <message>
        <source>Counts divided by each file&apos;s live time, so spectra of different lengths compare; a file without a live time stays in counts and says so</source>
        <translation>カウントを各ファイルのライブタイムで割り、測定時間の異なるスペクトルを比較できるようにする。ライブタイムのないファイルはカウントのまま (その旨を表示)</translation>
    </message>
    <message>
        <source>Counts per channel</source>
        <translation>カウント / チャンネル</translation>
    </message>
    <message>
        <source>Open spectra</source>
        <translation>スペクトルを開く</translation>
    </message>
    <message>
        <source>Spectra opened</source>
        <translation>開いたスペクトル</translation>
    </message>
    <message>
        <source>What the file says</source>
        <translation>ファイルの情報</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>項目</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>値</translation>
    </message>
    <message>
        <source>Identification</source>
        <translation>同定</translation>
    </message>
    <message>
        <source>%1: not opened; %2 spectra are shown at most, remove one first</source>
        <translation>%1: 開けません。表示できるスペクトルは最大 %2 個です。先に一つ削除してください</translation>
    </message>
    <message>
        <source>%1: %2 channels, %3</source>
        <translation>%1: %2 チャンネル、%3</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>Spectra (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;All files (*)</source>
        <translation>スペクトル (*.msa *.emsa *.ems *.spx *.mca *.txt *.csv *.dat);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>unexplained</source>
        <translation>未同定</translation>
    </message>
    <message>
        <source> (counts: no live time)</source>
        <translation> (カウント: ライブタイムなし)</translation>
    </message>
    <message>
        <source>Counts per channel per live second</source>
        <translation>カウント / チャンネル / ライブタイム秒</translation>
    </message>
    <message>
        <source>Open a spectrum: Ctrl+O, or drop files on any window</source>
        <translation>スペクトルを開いてください: Ctrl+O、またはいずれかのウィンドウにファイルをドロップ</translation>
    </message>
    <message>
        <source>&amp;Model</source>
        <translation>モデル(&amp;G)</translation>
    </message>
    <message>
        <source>What the program&apos;s model predicts for this spectrum (dashed): the file&apos;s composition, else the identified elements in equal weights, under the file&apos;s conditions, scaled onto the counts by one least-squares factor</source>
        <translation>このスペクトルに対するプログラムのモデルの予測(破線): ファイルの組成、なければ同定された元素を等量で、ファイルの測定条件で計算し、一つの最小二乗係数で計数に合わせる</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>Model: the file states no composition and nothing is identified yet.</source>
        <translation>モデル: ファイルに組成がなく、まだ何も同定されていません。</translation>
    </message>
    <message>
        <source>Model: %1</source>
        <translation>モデル: %1</translation>
    </message>
    <message>
        <source> (assumed)</source>
        <translation>(仮定)</translation>
    </message>
    <message>
        <source>Model (dashed): %1, E0 %2, take-off %3°, window %4%5, FWHM %6 eV at Mn Kα%7; %8; scaled ×%9</source>
        <translation>モデル(破線): %1、E0 %2、取り出し角 %3°、窓 %4%5、Mn Kα での FWHM %6 eV%7; %8; 倍率 ×%9</translation>
    </message>
    <message>
        <source>electrons (Bote–Salvat σ, XPP), Castellano continuum</source>
        <translation>電子線(Bote–Salvat σ、XPP)、Castellano の連続X線</translation>
    </message>
    <message>
        <source>photons, thick sample</source>
        <translation>X線励起、厚い試料</translation>
    </message>
    <message>
        <source>Model / measured net area: %1</source>
        <translation>モデル / 測定の正味面積: %1</translation>
    </message>
    <message>
        <source>calibration replaced by the one the identified lines imply: offset %1 eV, gain %2 eV per channel</source>
        <translation>較正を同定したラインから推定したものに置き換えました: オフセット %1 eV、ゲイン %2 eV/チャンネル</translation>
    </message>
    <message>
        <source>the identified elements, equal weights</source>
        <translation>同定された元素 (等量)</translation>
    </message>
    <message>
        <source>the identified elements, the set&apos;s weights</source>
        <translation>同定された元素 (選択元素の重み)</translation>
    </message>
    <message>
        <source>Quantify</source>
        <translation>定量</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>表題</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>信号</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル数</translation>
    </message>
    <message>
        <source>First channel (keV)</source>
        <translation>最初のチャンネル (keV)</translation>
    </message>
    <message>
        <source>Energy per channel (keV)</source>
        <translation>チャンネルあたりのエネルギー (keV)</translation>
    </message>
    <message>
        <source>Energies written in</source>
        <translation>エネルギーの単位</translation>
    </message>
    <message>
        <source>Beam or tube (kV)</source>
        <translation>ビームまたは管電圧 (kV)</translation>
    </message>
    <message>
        <source>Live time (s)</source>
        <translation>ライブタイム (s)</translation>
    </message>
    <message>
        <source>Real time (s)</source>
        <translation>リアルタイム (s)</translation>
    </message>
    <message>
        <source>Take-off angle (°)</source>
        <translation>取り出し角 (°)</translation>
    </message>
    <message>
        <source>FWHM at Mn Kα (eV)</source>
        <translation>Mn Kα での半値幅 (eV)</translation>
    </message>
    <message>
        <source>Fano factor</source>
        <translation>ファノ因子</translation>
    </message>
    <message>
        <source>Detector</source>
        <translation>検出器</translation>
    </message>
    <message>
        <source>Composition (mass %)</source>
        <translation>組成 (質量 %)</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>not stated</source>
        <translation>記載なし</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>層 %1</translation>
    </message>
    <message>
        <source>&amp;Save the plot or its curves…</source>
        <translation>グラフまたは曲線を保存(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Copy the plot</source>
        <translation>グラフをコピー(&amp;C)</translation>
    </message>
    <message>
        <source>Show &amp;all</source>
        <translation>全体を表示(&amp;A)</translation>
    </message>
    <message>
        <source>counts</source>
        <translation>カウント</translation>
    </message>
    <message>
        <source>counts/s</source>
        <translation>カウント/秒</translation>
    </message>
    <message>
        <source>E0 %1 kV</source>
        <translation>E0 %1 kV</translation>
    </message>
    <message>
        <source>live time %1 s</source>
        <translation>ライブタイム %1 秒</translation>
    </message>
    <message>
        <source>take-off %1°</source>
        <translation>取り出し角 %1°</translation>
    </message>
    <message>
        <source>offset %1 keV, gain %2 keV a channel</source>
        <translation>オフセット %1 keV、ゲイン 1 チャンネルあたり %2 keV</translation>
    </message>
    <message>
        <source>Values in %1; %2</source>
        <translation>値の単位: %1。%2</translation>
    </message>
    <message>
        <source>there is no spectrum to save</source>
        <translation>保存するスペクトルがありません</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>画像を描画できませんでした</translation>
    </message>
    <message>
        <source>Open a spectrum first: there is nothing to save</source>
        <translation>先にスペクトルを開いてください: 保存するものがありません</translation>
    </message>
    <message>
        <source>Save the plot or its curves</source>
        <translation>グラフまたは曲線を保存</translation>
    </message>
    <message>
        <source>SVG (*.svg);;PNG (*.png);;CSV table (*.csv)</source>
        <translation>SVG (*.svg);;PNG (*.png);;CSV 表 (*.csv)</translation>
    </message>
    <message>
        <source>%1 was not saved: %2</source>
        <translation>%1 は保存されませんでした: %2</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 を保存しました</translation>
    </message>
</context>
<context>
    <name>brindavel::StandardInputReader</name>
    <message>
        <source>cannot be opened</source>
        <translation>を開けません</translation>
    </message>
    <message>
        <source>is a terminal, not a spectrum; pipe one in (brindavel - &lt; FILE) or name the file</source>
        <translation>は端末でありスペクトルではありません。パイプで渡す (brindavel - &lt; FILE) かファイル名を指定してください</translation>
    </message>
    <message>
        <source>reading it failed (%1)</source>
        <translation>の読み込みに失敗しました (%1)</translation>
    </message>
    <message>
        <source>is larger than any spectrum file (the limit is %1 MB)</source>
        <translation>はどのスペクトルファイルよりも大きすぎます (上限は %1 MB)</translation>
    </message>
    <message>
        <source>is empty; pipe a spectrum in (brindavel - &lt; FILE)</source>
        <translation>は空です。スペクトルをパイプで渡してください (brindavel - &lt; FILE)</translation>
    </message>
</context>
<context>
    <name>brindavel::TubePanel</name>
    <message>
        <source>Tube anode</source>
        <translation>X 線管のターゲット</translation>
    </message>
    <message>
        <source>The tube&apos;s anode: its continuum and lines after Ebel (1999, 2003); the tube&apos;s voltage is E0</source>
        <translation>X 線管のターゲット (陽極): 連続 X 線と特性線は Ebel (1999, 2003) による。管電圧は E0</translation>
    </message>
    <message>
        <source>The tube&apos;s Be window, µm (0 to 5000)</source>
        <translation>X 線管の Be 窓、µm (0〜5000)</translation>
    </message>
    <message>
        <source>Filters in the beam, MATERIAL:µm, several separated by “;” (Al:100; Cu:25); an element or a NIST compound</source>
        <translation>ビーム中のフィルター、材料:µm。複数は「;」で区切る (Al:100; Cu:25)。元素または NIST 化合物</translation>
    </message>
    <message>
        <source>&amp;X-ray tube</source>
        <translation>X 線管(&amp;X)</translation>
    </message>
    <message>
        <source>Tube &amp;Be (µm)</source>
        <translation>Be 窓 (µm)(&amp;B)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>tube window: “%1” is no thickness of Be from 0 to 5000 µm</source>
        <translation>X 線管の窓: 「%1」は 0〜5000 µm の Be の厚さではありません</translation>
    </message>
    <message>
        <source>filter: %1</source>
        <translation>フィルター: %1</translation>
    </message>
    <message>
        <source>tube: %1</source>
        <translation>X 線管: %1</translation>
    </message>
    <message>
        <source>%1 anode, %2 µm Be</source>
        <translation>%1 ターゲット、Be %2 µm</translation>
    </message>
    <message>
        <source>, %1 %2 µm</source>
        <translation>、%1 %2 µm</translation>
    </message>
    <message>
        <source>A polycapillary lens between tube and sample, its cut-off E_c in keV: all passes below E_c, (E_c/E)² above (Kumakhov and Komarov 1990); empty for none</source>
        <translation>X 線管と試料の間のポリキャピラリーレンズ、カットオフ E_c (keV): E_c 以下はすべて透過、以上は (E_c/E)² (Kumakhov and Komarov 1990)。空欄はレンズなし</translation>
    </message>
    <message>
        <source>Lens E_c (keV)</source>
        <translation>レンズ E_c (keV)</translation>
    </message>
    <message>
        <source>lens: “%1” is no cut-off energy from %2 to %3 keV</source>
        <translation>レンズ: 「%1」は %2 から %3 keV のカットオフエネルギーではありません</translation>
    </message>
    <message>
        <source>, a lens of E_c %1 keV</source>
        <translation>、レンズ E_c %1 keV</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>typed</source>
        <translation>入力値</translation>
    </message>
    <message>
        <source>file</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>assumed: the spectrum&apos;s last channel</source>
        <translation>仮定: スペクトルの最終チャンネル</translation>
    </message>
    <message>
        <source>assumed: no isolated peak to measure</source>
        <translation>仮定: 測れる孤立ピークなし</translation>
    </message>
    <message>
        <source>file (#BEAMKV, no tube)</source>
        <translation>ファイル (#BEAMKV、管球なし)</translation>
    </message>
    <message>
        <source>a tube</source>
        <translation>管球あり</translation>
    </message>
    <message>
        <source>no beam kV in the file</source>
        <translation>ファイルに加速電圧なし</translation>
    </message>
    <message>
        <source>estimated from %L1 peaks</source>
        <translation>%L1 本のピークから推定</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no number: refused</source>
        <translation>「%1」は数値ではありません: 不採用</translation>
    </message>
    <message>
        <source>&quot;-%1&quot; after the keyword is no unit of length: refused</source>
        <translation>キーワードの後の「-%1」は長さの単位ではありません: 不採用</translation>
    </message>
    <message>
        <source>%1 %2 is below 0: refused</source>
        <translation>%1 %2 は 0 未満です: 不採用</translation>
    </message>
    <message>
        <source>no %1 layer; taken</source>
        <translation>%1 の層なし; 採用</translation>
    </message>
    <message>
        <source>a detector is never without its %1, so the writer gave no value; refused, the detector&apos;s own holds</source>
        <translation>%1 のない検出器はないので、書き手は値を記さなかったものとみなします; 不採用、検出器の既定値を使用</translation>
    </message>
    <message>
        <source>the format&apos;s unit</source>
        <translation>形式の単位</translation>
    </message>
    <message>
        <source>the keyword&apos;s unit</source>
        <translation>キーワードの単位</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3 (%4), a usual thickness; taken</source>
        <translation>%2 %1 (%3 として読み取り、%4)、通常の厚さ; 採用</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3 (%4), unusual (usual %5) but possible; taken</source>
        <translation>%2 %1 (%3 として読み取り、%4)、通常でない (通常は %5) があり得る厚さ; 採用</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3 (%4), outside the %5 any detector has (%6); refused</source>
        <translation>%2 %1 (%3 として読み取り、%4)、どの検出器の範囲 %5 にも入りません (%6); 不採用</translation>
    </message>
    <message>
        <source>in no unit is it a usual one</source>
        <translation>どの単位でも通常の値ではありません</translation>
    </message>
    <message>
        <source>it would be usual in %1</source>
        <translation>%1 なら通常の値です</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 または %2</translation>
    </message>
    <message>
        <source>not a number; not read</source>
        <translation>数値ではありません; 読み取らず</translation>
    </message>
    <message>
        <source>the file states no such layer</source>
        <translation>ファイルはこの層がないと記しています</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3, a usual thickness; shown, not applied</source>
        <translation>%2 %1 (%3 として読み取り)、通常の厚さ; 表示のみ、適用せず</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3; usual is %4 to %5, %6; shown, not applied</source>
        <translation>%2 %1 (%3 として読み取り); 通常は %4 から %5、%6; 表示のみ、適用せず</translation>
    </message>
    <message>
        <source>%1 of %2 read in %3; shown, not applied</source>
        <translation>%2 %1 (%3 として読み取り); 表示のみ、適用せず</translation>
    </message>
    <message>
        <source>in no likely unit</source>
        <translation>ありそうな単位はありません</translation>
    </message>
    <message>
        <source>so the value is probably in %1</source>
        <translation>値はおそらく %1 単位です</translation>
    </message>
    <message>
        <source>%1 (covers a fraction %2 of the window: its support grid)</source>
        <translation>%1 (窓の割合 %2 を覆う: 支持グリッド)</translation>
    </message>
    <message>
        <source>Si dead layer</source>
        <translation>Si 不感層</translation>
    </message>
    <message>
        <source>Si active layer</source>
        <translation>Si 有感層</translation>
    </message>
    <message>
        <source>polymer</source>
        <translation>ポリマー</translation>
    </message>
    <message>
        <source>diamond</source>
        <translation>ダイヤモンド</translation>
    </message>
    <message>
        <source>hydrocarbon</source>
        <translation>炭化水素</translation>
    </message>
    <message>
        <source>FWHM at Mn Kα %L1 eV from the file&apos;s SigmaAbs and SigmaLin (σ² = SigmaAbs + SigmaLin·E)</source>
        <translation>Mn Kα での FWHM %L1 eV はファイルの SigmaAbs と SigmaLin から (σ² = SigmaAbs + SigmaLin·E)</translation>
    </message>
    <message>
        <source>no line excited at E0 above the minimum relative</source>
        <translation>E0 で最小相対強度を超えて励起されるラインなし</translation>
    </message>
    <message>
        <source>%1 overlaps %2 (%L3 % of its counts)</source>
        <translation>%1 は %2 と重なる (カウントの %L3 %)</translation>
    </message>
    <message>
        <source>the others</source>
        <translation>他の元素</translation>
    </message>
    <message>
        <source>%1 too weak (%L2 % of the strongest)</source>
        <translation>%1 は弱すぎる (最強ラインの %L2 %)</translation>
    </message>
    <message>
        <source>%1 not seen apart</source>
        <translation>%1 は分離して見えない</translation>
    </message>
    <message>
        <source>none (windowless)</source>
        <translation>なし (窓なし)</translation>
    </message>
    <message>
        <source>polymer 0.3 µm + Al 40 nm, grid 77 % open</source>
        <translation>ポリマー 0.3 µm + Al 40 nm、グリッド開口率 77 %</translation>
    </message>
    <message>
        <source>user table</source>
        <translation>ユーザー表</translation>
    </message>
    <message>
        <source>from the file&apos;s layers</source>
        <translation>ファイルの層から</translation>
    </message>
    <message>
        <source>%1; density %L2 g/cm³</source>
        <translation>%1; 密度 %L2 g/cm³</translation>
    </message>
    <message>
        <source>file (##D2STDCMP)</source>
        <translation>ファイル (##D2STDCMP)</translation>
    </message>
    <message>
        <source>file (##D2STDCMP %1)</source>
        <translation>ファイル (##D2STDCMP %1)</translation>
    </message>
    <message>
        <source>the file&apos;s layers</source>
        <translation>ファイルの層</translation>
    </message>
    <message>
        <source>SNIP background off, Schamber filter fit (top-hat of one FWHM) of %1, Poisson weights</source>
        <translation>SNIP でバックグラウンドを除去、%1 の Schamber フィルターフィット (幅 1 FWHM のトップハット)、ポアソン重み</translation>
    </message>
    <message>
        <source>the model&apos;s pure-element families</source>
        <translation>モデルの純元素の系列</translation>
    </message>
    <message>
        <source>the standards&apos; families</source>
        <translation>標準試料の系列</translation>
    </message>
    <message>
        <source>the standards&apos; families, those only overlapping as the model&apos;s lines per initial level</source>
        <translation>標準試料の系列（重なるだけの系列はモデルの線を始状態の準位ごとに）</translation>
    </message>
    <message>
        <source>k per unit dose (%1)</source>
        <translation>単位ドーズあたりの k (%1)</translation>
    </message>
    <message>
        <source>XPP (%1), simple iteration to 1e-6 mass fraction</source>
        <translation>XPP (%1)、質量分率 1e-6 までの単純反復</translation>
    </message>
    <message>
        <source>coat %1 %L2 nm, %L3 g/cm³</source>
        <translation>コート %1 %L2 nm、%L3 g/cm³</translation>
    </message>
    <message>
        <source>each file&apos;s own coat</source>
        <translation>各ファイルのコート</translation>
    </message>
    <message>
        <source>incomplete charge within %L1 µm of the crystal&apos;s front</source>
        <translation>結晶前面から %L1 µm 以内の不完全電荷収集</translation>
    </message>
    <message>
        <source>secondary fluorescence by lines and continuum (%1)</source>
        <translation>特性X線と連続X線による二次蛍光 (%1)</translation>
    </message>
    <message>
        <source>blanks off</source>
        <translation>ブランク除去</translation>
    </message>
    <message>
        <source>normalised to 100 %</source>
        <translation>100 % に規格化</translation>
    </message>
    <message>
        <source>%1: the spectrum has no energy scale or too few channels</source>
        <translation>%1: スペクトルにエネルギー目盛りがないか、チャンネルが少なすぎます</translation>
    </message>
    <message>
        <source>%1: an XRF spectrum; the quantification models electron excitation</source>
        <translation>%1: XRF スペクトルです。定量は電子線励起をモデル化します</translation>
    </message>
    <message>
        <source>%1: the file states no beam energy (#BEAMKV)</source>
        <translation>%1: ファイルにビームエネルギー (#BEAMKV) の記載がありません</translation>
    </message>
    <message>
        <source>%1: the file states no take-off angle (#ELEVANGLE)</source>
        <translation>%1: ファイルに取り出し角 (#ELEVANGLE) の記載がありません</translation>
    </message>
    <message>
        <source>%1: the file states no live time (#LIVETIME)</source>
        <translation>%1: ファイルにライブタイム (#LIVETIME) の記載がありません</translation>
    </message>
    <message>
        <source>no standard given, and not asked for standardless</source>
        <translation>標準試料がなく、標準試料なしの定量も指定されていません</translation>
    </message>
    <message>
        <source>not stated</source>
        <translation>記載なし</translation>
    </message>
    <message>
        <source>%1: beam %2, the unknown&apos;s %L3 kV: more than 1 % apart</source>
        <translation>%1: ビーム %2、未知試料は %L3 kV: 1 % を超えて異なります</translation>
    </message>
    <message>
        <source>%1: take-off angle %2, the unknown&apos;s %L3°: more than 1 % apart</source>
        <translation>%1: 取り出し角 %2、未知試料は %L3°: 1 % を超えて異なります</translation>
    </message>
    <message>
        <source>%1: no composition, neither in the file (##D2STDCMP) nor given (FILE=FORMULA)</source>
        <translation>%1: 組成がありません。ファイル (##D2STDCMP) にも指定 (FILE=FORMULA) にもありません</translation>
    </message>
    <message>
        <source>%1: its channels differ from the unknown&apos;s (%L2 of %L3 eV)</source>
        <translation>%1: チャンネルが未知試料と異なります (%L3 eV のチャンネル %L2 個)</translation>
    </message>
    <message>
        <source>%1: no FWHM in the file and no isolated peak to measure it on: %L2 eV at Mn Kα assumed</source>
        <translation>%1: ファイルに FWHM がなく、測定できる孤立ピークもありません: Mn Kα で %L2 eV と仮定</translation>
    </message>
    <message>
        <source>%1 identified, taken as the coat&apos;s</source>
        <translation>%1 を同定、コートの元素とみなします</translation>
    </message>
    <message>
        <source>%1 identified, and no coat given or stated: if it is the coat&apos;s, name the coat (--coat); to quantify it, name the elements (--elements)</source>
        <translation>%1 が同定されましたが、コートの指定も記載もありません: コートのものならコートを指定し (--coat)、定量するなら元素を指定してください (--elements)</translation>
    </message>
    <message>
        <source>%1: the identification names no element to quantify</source>
        <translation>%1: 同定結果に定量する元素がありません</translation>
    </message>
    <message>
        <source>no valence for %1 in the oxide table: give --valence %1=N</source>
        <translation>酸化物表に %1 の価数がありません: 価数を指定してください (--valence %1=N)</translation>
    </message>
    <message>
        <source>--dose-ratio ignored: every file states its probe current</source>
        <translation>どのファイルもプローブ電流を記しているので、ドーズ比 (--dose-ratio) は無視しました</translation>
    </message>
    <message>
        <source>no probe current in %1: doses are live times, the unknown&apos;s current %L2 × the standards&apos;</source>
        <translation>%1 にプローブ電流がありません: ドーズはライブタイム、未知試料の電流は標準試料の %L2 倍</translation>
    </message>
    <message>
        <source>no probe current in %1: doses are live times, the currents taken as equal</source>
        <translation>%1 にプローブ電流がありません: ドーズはライブタイム、電流は等しいとみなします</translation>
    </message>
    <message>
        <source>%1: holds no %2</source>
        <translation>%1: %2 を含みません</translation>
    </message>
    <message>
        <source>no standard holds %1: give one (--standard %1=FILE), leave it out (--elements) or, if it is the coat&apos;s, name the coat (--coat), or ask for --standardless</source>
        <translation>%1 を含む標準試料がありません: 標準試料を加える、元素から外す、コートの元素ならコートに指定する、または標準試料なしで定量してください</translation>
    </message>
    <message>
        <source>%1 has no line excited at %L2 keV above %L3 keV</source>
        <translation>%1 には %L2 keV で励起される %L3 keV 以上のラインがありません</translation>
    </message>
    <message>
        <source>the model gives %1 no intensity</source>
        <translation>モデルでは %1 の強度がありません</translation>
    </message>
    <message>
        <source>%1: does not show %2 (the filter at %L3 keV: %L4 σ)</source>
        <translation>%1: %2 が見えません (%L3 keV でのフィルター: %L4 σ)</translation>
    </message>
    <message>
        <source>%1: %2 lies in the region of %3; its fitted share is taken out of the reference</source>
        <translation>%1: %2 が %3 の領域にあり、フィットしたその分を参照から除きます</translation>
    </message>
    <message>
        <source>%1: %2; weighted by the background model</source>
        <translation>%1: %2; バックグラウンドモデルで重み付け</translation>
    </message>
    <message>
        <source>no blank: %1 alone lacks %2, and one standard cannot tell the instrument&apos;s signal from its own trace</source>
        <translation>ブランクなし: %2 を含まないのは %1 だけで、1 つの標準試料では装置の信号と試料自身の微量成分を区別できません</translation>
    </message>
    <message>
        <source>blank k %L1 off (median of %L2 standards without %3)</source>
        <translation>ブランク k %L1 を除去 (%3 を含まない標準試料 %L2 個の中央値)</translation>
    </message>
    <message>
        <source>not detected, &lt; %L1 %</source>
        <translation>未検出、&lt; %L1 %</translation>
    </message>
    <message>
        <source>the iteration did not converge in %L1 steps (last change %2): the values are the last ones</source>
        <translation>反復は %L1 回で収束しませんでした (最後の変化 %2): 値は最後のものです</translation>
    </message>
    <message>
        <source>%1: nothing to quantify</source>
        <translation>%1: 定量するものがありません</translation>
    </message>
    <message>
        <source>Bruker&apos;s CalibAbs and CalibLin are in keV</source>
        <translation>Bruker の CalibAbs と CalibLin は keV 単位</translation>
    </message>
    <message>
        <source>Elements chosen in Esprit</source>
        <translation>Esprit で選んだ元素</translation>
    </message>
    <message>
        <source>the header names keV</source>
        <translation>ヘッダーが keV と記載</translation>
    </message>
    <message>
        <source>the header names eV</source>
        <translation>ヘッダーが eV と記載</translation>
    </message>
    <message>
        <source>guessed from the energies&apos; range, %1 to %2</source>
        <translation>エネルギーの範囲 %1 〜 %2 から推定</translation>
    </message>
    <message>
        <source>energy unit %1: %2</source>
        <translation>エネルギーの単位 %1: %2</translation>
    </message>
    <message>
        <source>guessed from the energy per channel, %1 (#XUNITS &apos;%2&apos; names no energy)</source>
        <translation>チャンネルあたりのエネルギー %1 から推定 (#XUNITS「%2」はエネルギーの単位ではありません)</translation>
    </message>
    <message>
        <source>guessed from the energy per channel, %1 (no #XUNITS)</source>
        <translation>チャンネルあたりのエネルギー %1 から推定 (#XUNITS なし)</translation>
    </message>
    <message>
        <source>the calibration LABEL &apos;%1&apos; names no energy unit; keV assumed</source>
        <translation>較正の LABEL「%1」はエネルギーの単位ではありません; keV と仮定</translation>
    </message>
    <message>
        <source>the calibration LABEL</source>
        <translation>較正の LABEL</translation>
    </message>
    <message>
        <source>coat given: %1</source>
        <translation>指定したコート: %1</translation>
    </message>
    <message>
        <source>coats from the files: %1</source>
        <translation>ファイルのコート: %1</translation>
    </message>
    <message>
        <source>%1 %2 at %L3 g/cm³</source>
        <translation>%1 %2 (密度 %L3 g/cm³)</translation>
    </message>
    <message>
        <source>%1 none</source>
        <translation>%1 なし</translation>
    </message>
    <message>
        <source>μ/ρ Kissel&apos;s (xraylib CS_Total_Kissel)</source>
        <translation>μ/ρ は Kissel のもの (xraylib CS_Total_Kissel)</translation>
    </message>
    <message>
        <source>μ/ρ xraylib&apos;s CS_Total</source>
        <translation>μ/ρ は xraylib の CS_Total</translation>
    </message>
    <message>
        <source>it is a binary file, not text (%L1 control bytes in its first %L2)</source>
        <translation>バイナリファイルでありテキストではありません (先頭 %L2 バイト中に制御バイト %L1 個)</translation>
    </message>
    <message>
        <source>it is a binary file, not text (a NUL byte at offset %L1)</source>
        <translation>バイナリファイルでありテキストではありません (オフセット %L1 に NUL バイト)</translation>
    </message>
    <message>
        <source>%1: is not a regular file (a folder, a device or a pipe)</source>
        <translation>%1: 通常のファイルではありません (フォルダー、デバイスまたはパイプ)</translation>
    </message>
    <message>
        <source>%1: cannot be opened (%2)</source>
        <translation>%1: 開けません (%2)</translation>
    </message>
    <message>
        <source>%1: is %L2 MB, larger than any spectrum file (the limit is %L3 MB, for %L4 channels)</source>
        <translation>%1: %L2 MB あり、どのスペクトルファイルよりも大きすぎます (上限は %L3 MB、%L4 チャンネル分)</translation>
    </message>
    <message>
        <source>%1: reading it failed (%2)</source>
        <translation>%1: 読み込みに失敗しました (%2)</translation>
    </message>
    <message>
        <source>%1 or more</source>
        <translation>%1 以上</translation>
    </message>
    <message>
        <source>%1: it is markup but not a spectrum this program reads (Bruker spx, Amptek mca)</source>
        <translation>%1: マークアップですが、このプログラムが読むスペクトル (Bruker spx、Amptek mca) ではありません</translation>
    </message>
    <message>
        <source>#NPOINTS is &apos;%1&apos;, not a number of points</source>
        <translation>#NPOINTS が「%1」で、点数ではありません</translation>
    </message>
    <message>
        <source>its XY data end in an x without a y (%L1 values)</source>
        <translation>XY データが y のない x で終わっています (値 %L1 個)</translation>
    </message>
    <message>
        <source>the file looks truncated</source>
        <translation>ファイルは途中で切れているようです</translation>
    </message>
    <message>
        <source>it holds no data after #SPECTRUM</source>
        <translation>#SPECTRUM の後にデータがありません</translation>
    </message>
    <message>
        <source>it is truncated: #NPOINTS says %1 but the data stop at %L2 (line %L3) with no #ENDOFDATA</source>
        <translation>途中で切れています: #NPOINTS は %1 ですが、データは %L2 点 (%L3 行目) で終わり、#ENDOFDATA がありません</translation>
    </message>
    <message>
        <source>#%1 (%2) is &apos;%3&apos;, not a number</source>
        <translation>#%1 (%2) が「%3」で、数値ではありません</translation>
    </message>
    <message>
        <source>FWHM at Mn Kα</source>
        <translation>Mn Kα での半値幅</translation>
    </message>
    <message>
        <source>Fano factor</source>
        <translation>ファノ因子</translation>
    </message>
    <message>
        <source>beam voltage</source>
        <translation>加速電圧</translation>
    </message>
    <message>
        <source>live time</source>
        <translation>ライブタイム</translation>
    </message>
    <message>
        <source>real time</source>
        <translation>リアルタイム</translation>
    </message>
    <message>
        <source>detector elevation</source>
        <translation>検出器の仰角</translation>
    </message>
    <message>
        <source>stage tilt</source>
        <translation>ステージ傾斜</translation>
    </message>
    <message>
        <source>line %L1: &apos;%2&apos; is not a number</source>
        <translation>%L1 行目: 「%2」は数値ではありません</translation>
    </message>
    <message>
        <source>it holds more values than a spectrum has channels (%L1)</source>
        <translation>スペクトルのチャンネル数 (%L1) より多くの値を含んでいます</translation>
    </message>
    <message>
        <source>#NPOINTS says %1 but the data hold %L2 channels; the data are used</source>
        <translation>#NPOINTS は %1 ですがデータは %L2 チャンネルです。データを使います</translation>
    </message>
    <message>
        <source>#XPERCHAN (the energy per channel) is &apos;%1&apos;, not a number</source>
        <translation>#XPERCHAN (チャンネルあたりのエネルギー) が「%1」で、数値ではありません</translation>
    </message>
    <message>
        <source>#OFFSET (the energy of the first channel) is &apos;%1&apos;, not a number</source>
        <translation>#OFFSET (最初のチャンネルのエネルギー) が「%1」で、数値ではありません</translation>
    </message>
    <message>
        <source>its XY data have one point, so no energy per channel</source>
        <translation>XY データが 1 点だけなので、チャンネルあたりのエネルギーがありません</translation>
    </message>
    <message>
        <source>the x of point %L1 is not a number</source>
        <translation>点 %L1 の x が数値ではありません</translation>
    </message>
    <message>
        <source>its XY energies are not evenly spaced (point %L1: %2)</source>
        <translation>XY データのエネルギーが等間隔ではありません (点 %L1: %2)</translation>
    </message>
    <message>
        <source>#XPERCHAN (the energy per channel) is missing, so the channels have no energies</source>
        <translation>#XPERCHAN (チャンネルあたりのエネルギー) がないため、チャンネルにエネルギーがありません</translation>
    </message>
    <message>
        <source>#CHOFFSET is &apos;%1&apos;, not a number</source>
        <translation>#CHOFFSET が「%1」で、数値ではありません</translation>
    </message>
    <message>
        <source>no #OFFSET: the first channel&apos;s energy comes from #CHOFFSET</source>
        <translation>#OFFSET がありません: 最初のチャンネルのエネルギーは #CHOFFSET から求めます</translation>
    </message>
    <message>
        <source>#OFFSET (the energy of the first channel) is missing</source>
        <translation>#OFFSET (最初のチャンネルのエネルギー) がありません</translation>
    </message>
    <message>
        <source>#XPERCHAN %1 disagrees with the XY energies (%2 a channel); the energies are used</source>
        <translation>#XPERCHAN %1 が XY データのエネルギー (チャンネルあたり %2) と合いません。エネルギーを使います</translation>
    </message>
    <message>
        <source>#YUNITS &apos;%1&apos;: rates times the live time, %2 s, give the counts</source>
        <translation>#YUNITS「%1」: 計数率にライブタイム %2 s を掛けて計数とします</translation>
    </message>
    <message>
        <source>#YUNITS &apos;%1&apos; are rates and no live time is given: shown as rates, so their Poisson noise is unknown</source>
        <translation>#YUNITS「%1」は計数率でライブタイムがありません: 計数率のまま表示するため、ポアソン雑音は不明です</translation>
    </message>
    <message>
        <source>it has no #SPECTRUM line, so no data</source>
        <translation>#SPECTRUM 行がないため、データがありません</translation>
    </message>
    <message>
        <source>it is not an EMSA/MAS file (no #FORMAT and no #SPECTRUM line)</source>
        <translation>EMSA/MAS ファイルではありません (#FORMAT も #SPECTRUM 行もありません)</translation>
    </message>
    <message>
        <source>the stage is tilted %1°, so the take-off angle differs from the detector elevation given</source>
        <translation>ステージが %1° 傾いているため、取り出し角は記載された検出器の仰角と異なります</translation>
    </message>
    <message>
        <source>#DATATYPE is &apos;%1&apos;; only Y and XY are defined</source>
        <translation>#DATATYPE が「%1」です。定義されているのは Y と XY だけです</translation>
    </message>
    <message>
        <source>line %L1: &apos;%2&apos; is not an energy and a count</source>
        <translation>%L1 行目: 「%2」はエネルギーと計数ではありません</translation>
    </message>
    <message>
        <source>it is not a spectrum this program reads (no EMSA, spx or mca header, and no two columns of numbers in its first %L1 lines)</source>
        <translation>このプログラムが読めるスペクトルではありません (EMSA、spx、mca のヘッダーがなく、先頭 %L1 行に 2 列の数値もありません)</translation>
    </message>
    <message>
        <source>it holds more channels than a spectrum has (%L1)</source>
        <translation>スペクトルのチャンネル数 (%L1) より多くのチャンネルを含んでいます</translation>
    </message>
    <message>
        <source>it holds fewer than two lines of energy and counts</source>
        <translation>エネルギーと計数の行が 2 行未満です</translation>
    </message>
    <message>
        <source>an energy is not a finite number</source>
        <translation>エネルギーに有限でない値があります</translation>
    </message>
    <message>
        <source>its energies do not increase (%1 to %2)</source>
        <translation>エネルギーが増加していません (%1 から %2)</translation>
    </message>
    <message>
        <source>its energies are not evenly spaced (line of energy %1)</source>
        <translation>エネルギーが等間隔ではありません (エネルギー %1 の行)</translation>
    </message>
    <message>
        <source>it is not XML this reader accepts: %1</source>
        <translation>この読み込み処理が受け付ける XML ではありません: %1</translation>
    </message>
    <message>
        <source>it is XML but holds no Bruker spectrum (no ClassInstance of Type TRTSpectrum)</source>
        <translation>XML ですが Bruker のスペクトルを含みません (Type が TRTSpectrum の ClassInstance がありません)</translation>
    </message>
    <message>
        <source>it holds %L1 spectra; the first is read</source>
        <translation>%L1 個のスペクトルを含んでいます。最初のものを読みます</translation>
    </message>
    <message>
        <source>it has no &lt;Channels&gt;, so no counts</source>
        <translation>&lt;Channels&gt; がないため、計数がありません</translation>
    </message>
    <message>
        <source>channel %L1: &apos;%2&apos; is not a number</source>
        <translation>チャンネル %L1: 「%2」は数値ではありません</translation>
    </message>
    <message>
        <source>it has no &lt;CalibLin&gt; (the energy per channel), so the channels have no energies</source>
        <translation>&lt;CalibLin&gt; (チャンネルあたりのエネルギー) がないため、チャンネルにエネルギーがありません</translation>
    </message>
    <message>
        <source>it has no &lt;CalibAbs&gt; (the energy of the first channel)</source>
        <translation>&lt;CalibAbs&gt; (最初のチャンネルのエネルギー) がありません</translation>
    </message>
    <message>
        <source>&lt;CalibLin&gt; (the energy per channel) is &apos;%1&apos;, not a number</source>
        <translation>&lt;CalibLin&gt; (チャンネルあたりのエネルギー) が「%1」で、数値ではありません</translation>
    </message>
    <message>
        <source>&lt;CalibAbs&gt; (the energy of the first channel) is &apos;%1&apos;, not a number</source>
        <translation>&lt;CalibAbs&gt; (最初のチャンネルのエネルギー) が「%1」で、数値ではありません</translation>
    </message>
    <message>
        <source>ChannelCount says %1 but &lt;Channels&gt; holds %L2; the data are used</source>
        <translation>ChannelCount は %1 ですが &lt;Channels&gt; は %L2 個です。データを使います</translation>
    </message>
    <message>
        <source>the stage is tilted, so the take-off angle differs from the elevation</source>
        <translation>ステージが傾いているため、取り出し角は仰角と異なります</translation>
    </message>
    <message>
        <source>&lt;&lt;DATA&gt;&gt; ends at &lt;&lt;%1&gt;&gt; without &lt;&lt;END&gt;&gt;</source>
        <translation>&lt;&lt;DATA&gt;&gt; が &lt;&lt;END&gt;&gt; なしに &lt;&lt;%1&gt;&gt; で終わっています</translation>
    </message>
    <message>
        <source>%1 is &apos;%2&apos;, not a number</source>
        <translation>%1 が「%2」で、数値ではありません</translation>
    </message>
    <message>
        <source>calibration line %L1 is not a channel and an energy</source>
        <translation>校正の %L1 行目がチャンネルとエネルギーではありません</translation>
    </message>
    <message>
        <source>it has no &lt;&lt;DATA&gt;&gt; section with counts</source>
        <translation>計数を含む &lt;&lt;DATA&gt;&gt; 部がありません</translation>
    </message>
    <message>
        <source>it is truncated: &lt;&lt;DATA&gt;&gt; has no &lt;&lt;END&gt;&gt; (%L1 channels read)</source>
        <translation>途中で切れています: &lt;&lt;DATA&gt;&gt; に &lt;&lt;END&gt;&gt; がありません (%L1 チャンネルを読み込み)</translation>
    </message>
    <message>
        <source>it has no &lt;&lt;CALIBRATION&gt;&gt; of two or more points, so the channels have no energies</source>
        <translation>2 点以上の &lt;&lt;CALIBRATION&gt;&gt; がないため、チャンネルにエネルギーがありません</translation>
    </message>
    <message>
        <source>its &lt;&lt;CALIBRATION&gt;&gt; points all lie on one channel</source>
        <translation>&lt;&lt;CALIBRATION&gt;&gt; の点がすべて同じチャンネルにあります</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>そのようなファイルやフォルダーはありません</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>アクセスが許可されていません</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>フォルダーではありません</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が多すぎます</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>ファイル名が長すぎます</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>デバイスに空き領域がありません</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>入出力エラー</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>読み取り専用のファイルシステムです</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>テキストファイルが使用中です</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>デバイスまたはリソースが使用中です</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>the coat &quot;%1&quot; is none of C, Au, Au-Pd and Cr</source>
        <translation>コート「%1」は C、Au、Au-Pd、Cr のいずれでもありません</translation>
    </message>
    <message>
        <source>the data library has no density of %1</source>
        <translation>データライブラリに %1 の密度がありません</translation>
    </message>
    <message>
        <source>a coat is MATERIAL:NM, such as C:10</source>
        <translation>コートは 材料:NM の形で書きます (例: C:10)</translation>
    </message>
    <message>
        <source>the coat&apos;s thickness must be a number of nm from 0 to %L1</source>
        <translation>コートの厚さは 0 から %L1 までの nm の数値にしてください</translation>
    </message>
    <message>
        <source>unknown element symbol: %1</source>
        <translation>不明な元素記号: %1</translation>
    </message>
    <message>
        <source>unknown element symbols: %1</source>
        <translation>不明な元素記号: %1</translation>
    </message>
    <message>
        <source>given twice: %1</source>
        <translation>二度指定されています: %1</translation>
    </message>
    <message>
        <source>%1 at character %L2 of &quot;%3&quot;</source>
        <translation>「%3」の %L2 文字目: %1</translation>
    </message>
    <message>
        <source>nothing after the hydrate&apos;s dot</source>
        <translation>水和物の点の後に何もありません</translation>
    </message>
    <message>
        <source>more atoms than any real formula has</source>
        <translation>実在のどの化学式よりも原子が多すぎます</translation>
    </message>
    <message>
        <source>a &apos;)&apos; without its &apos;(&apos;</source>
        <translation>「(」のない「)」</translation>
    </message>
    <message>
        <source>an unexpected character</source>
        <translation>予期しない文字</translation>
    </message>
    <message>
        <source>no element in the formula</source>
        <translation>化学式に元素がありません</translation>
    </message>
    <message>
        <source>a count that is no number</source>
        <translation>数値でない個数</translation>
    </message>
    <message>
        <source>a count of 0</source>
        <translation>個数 0</translation>
    </message>
    <message>
        <source>parentheses nested too deep</source>
        <translation>括弧の入れ子が深すぎます</translation>
    </message>
    <message>
        <source>a &apos;(&apos; without its &apos;)&apos;</source>
        <translation>「)」のない「(」</translation>
    </message>
    <message>
        <source>empty parentheses</source>
        <translation>空の括弧</translation>
    </message>
    <message>
        <source>an unknown element symbol</source>
        <translation>不明な元素記号</translation>
    </message>
    <message>
        <source>a symbol that starts lower-case</source>
        <translation>小文字で始まる記号</translation>
    </message>
    <message>
        <source>no formula given</source>
        <translation>化学式が入力されていません</translation>
    </message>
    <message>
        <source>a formula of more than %L1 characters</source>
        <translation>%L1 文字を超える化学式</translation>
    </message>
    <message>
        <source>the data library cannot be loaded: %1</source>
        <translation>データライブラリを読み込めません: %1</translation>
    </message>
    <message>
        <source>the data library has no atomic weight of %1</source>
        <translation>データライブラリに %1 の原子量がありません</translation>
    </message>
    <message>
        <source>%1, and no NIST compound of the data library has that name</source>
        <translation>%1。データライブラリの NIST 化合物にもその名前はありません</translation>
    </message>
</context>
</TS>
